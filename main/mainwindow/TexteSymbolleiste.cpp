/*
 * Lets the user retype the caption and tooltip of one toolbar's tools, writing straight into the
 * live tool objects. SymbolleistentexteAendern picks the band and runs the dialog modally;
 * setDatenband fills the list, and a change of row loads that tool's two texts into the input
 * fields. Typing travels back through eingabeGeaendert to the tool named in the current row. The
 * flag mUebernehmen keeps the two directions apart: it is false while code fills the fields, so
 * that only later changes reach a tool.
 */
#include "TexteSymbolleiste.h"

#include "HauptfensterLayout.h"
#include "frmMain.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include "ActiveBar2.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TexteSymbolleiste::TexteSymbolleiste(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TexteSymbolleiste"));
    setWindowTitle(QStringLiteral("Texte f\u00fcr Symbolleiste \u00e4ndern"));
    auto* raster = new QGridLayout(this);
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("List1"));
    raster->addWidget(m_liste, 0, 0, 5, 1);
    const char* const tipps[] = {"Text", "Quickinfo"};
    for (int i = 0; i < 2; ++i) {
        raster->addWidget(new QLabel(QString::fromUtf8(tipps[i]) + QLatin1Char(':'), this), i * 2, 1);
        m_eingabe[i] = new QLineEdit(this);
        m_eingabe[i]->setObjectName(QStringLiteral("MskInp_%1").arg(i));
        m_eingabe[i]->setToolTip(QString::fromUtf8(tipps[i]));
        raster->addWidget(m_eingabe[i], i * 2 + 1, 1);
        // i is captured by value because the slot outlives the loop; index 0 stands for the
        // caption, 1 for the tooltip.
        connect(m_eingabe[i], &QLineEdit::textChanged, this, [this, i](const QString& t) { eingabeGeaendert(i, t); });
    }
    m_schliessen = new QPushButton(QStringLiteral("Schlie\u00dfen"), this);
    m_schliessen->setObjectName(QStringLiteral("Command1"));
    connect(m_schliessen, &QPushButton::clicked, this, &QDialog::accept);
    raster->addWidget(m_schliessen, 4, 1, Qt::AlignRight | Qt::AlignBottom);
    raster->setColumnStretch(1, 1);
    connect(m_liste, &QListWidget::currentRowChanged, this, &TexteSymbolleiste::toolGewaehlt);
    resize(520, 260);
    FensterAnmelden(this);
}

void TexteSymbolleiste::setDatenband(ABBand* band)
{
    mDatenband = band;
    FensterPosition(this, false);
    mUebernehmen = false;
    m_liste->clear();
    if (band)
        for (ABTool* t : band->tools())
            if (t->controlType() != AB::ToolSeparator)
                m_liste->addItem(t->name());
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(gMenueSchrift);
    if (m_liste->count() > 0)
        m_liste->setCurrentRow(0);
    mUebernehmen = true;
}

void TexteSymbolleiste::toolGewaehlt()
{
    // setText emits textChanged for changes made by code too; with the flag down, the text just
    // read is not written back to the tool.
    mUebernehmen = false;
    ABTool* t = mDatenband && m_liste->currentItem() ? mDatenband->tool(m_liste->currentItem()->text()) : nullptr;
    m_eingabe[0]->setText(t ? t->caption() : QString());
    m_eingabe[1]->setText(t ? t->toolTipText() : QString());
    mUebernehmen = true;
}

void TexteSymbolleiste::eingabeGeaendert(int index, const QString& text)
{
    if (!mUebernehmen || !mDatenband || !m_liste->currentItem())
        return;
    // The list shows the tool's name, not its caption, so this lookup still works after the
    // caption has been retyped.
    ABTool* t = mDatenband->tool(m_liste->currentItem()->text());
    if (!t)
        return;
    if (index == 0)
        t->setCaption(text);
    else
        t->setToolTipText(text);
}

// The button, Escape and the frame's close box all end here, so one override covers these ways
// out.
void TexteSymbolleiste::done(int ergebnis)
{
    FensterPosition(this, true);
    QDialog::done(ergebnis);
}

void SymbolleistentexteAendern()
{
    frmMain* f = frmMain::Instanz();
    if (!f)
        return;
    QStringList namen, eintraege;
    for (ABBand* b : f->Leiste()->bands())
        if (b->type() == AB::BandNormal && b->name() != QString::fromUtf8(kBandMdiListe)) {
            namen << b->name();
            eintraege << QStringLiteral("Name der Funktionsleiste: ") + b->caption();
        }
    if (namen.isEmpty())
        return;
    QString gewaehlt = namen.first();
    if (namen.size() > 1) {
        // Both lists grow together, so choice n belongs to namen[n - 1]: 2 picks namen[1]. A
        // result of 0 means that nothing was chosen.
        const int wahl = f->PopupAuswahl(eintraege, false, nullptr, QStringLiteral("Welche Symbolleiste \u00e4ndern"));
        if (wahl < 1)
            return;
        gewaehlt = namen.value(wahl - 1);
    }
    TexteSymbolleiste fenster(f);
    fenster.setDatenband(f->Leiste()->band(gewaehlt));
    fenster.exec();
    // New captions can change the width of the tools, so the bars are laid out again.
    f->Leiste()->RecalcLayout();
    f->setFocus();
}
