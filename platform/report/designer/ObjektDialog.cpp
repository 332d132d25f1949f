/*
 * Builds a form over a private copy of one report object and returns an edited copy through
 * objekt(), so the caller decides whether to take the result. The constructor adds region and
 * position for each kind and then the parts that kind needs; widget pointers of parts not built
 * stay null, and objekt() then leaves the stored values alone. Lengths are stored in twips but
 * edited in mm with one decimal, and a field that still shows the old length gives the old twips
 * back. The two colours live in m_farbe and m_fuellung, while their buttons just show them.
 */
#include "ObjektDialog.h"

#include "ReportCodes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace Report {

namespace {

// An inch has 1440 twips and 25.4 mm, which gives about 56.693 twips per mm; 340 twips are just
// under 6 mm.
constexpr double kTwipsProMm = 1440.0 / 25.4;

// Takes twips and shows mm with a decimal comma. The spin box pulls values outside the range to
// its limit and rounds to one decimal: 340 twips are 5.997 mm and appear as 6,0 mm, so the field
// has to be read with twipsAus.
QDoubleSpinBox* mmFeld(double twips, QWidget* eltern, double minimum = -1000)
{
    auto* f = new QDoubleSpinBox(eltern);
    f->setLocale(QLocale(QLocale::German, QLocale::Germany));
    f->setRange(minimum, 2000);
    f->setDecimals(1);
    f->setSuffix(QStringLiteral(" mm"));
    f->setValue(twips / kTwipsProMm);
    return f;
}

// Turns a field back into twips; vorher is the value it was filled from. The limit of 0.05 mm is
// half of the last shown digit, so it covers the rounding but not an edit by 0.1. With vorher 340,
// a shown 6,0 returns 340, while 6,1 gives 345.8 and is rounded to 346.
double twipsAus(const QDoubleSpinBox* f, double vorher)
{
    // An unchanged field keeps the twips as they were (mm with one decimal would round them).
    if (std::abs(f->value() - vorher / kTwipsProMm) < 0.05)
        return vorher;
    return std::round(f->value() * kTwipsProMm);
}

// The position in this list is the stored number: 0 left, 1 right, 2 centred. The combo box index
// goes straight into ausrichtung, so the order must stay.
const QStringList kAusrichtungen = {QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Zentriert")};

} // namespace

Schriftwahl::Schriftwahl(const QFont& schrift, QWidget* eltern) : QWidget(eltern)
{
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(0, 0, 0, 0);
    m_familie = new QFontComboBox(this);
    m_familie->setCurrentFont(schrift);
    m_familie->setToolTip(QStringLiteral("Schriftart"));
    m_punkte = new QDoubleSpinBox(this);
    m_punkte->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_punkte->setRange(4, 144);
    m_punkte->setDecimals(1);
    m_punkte->setSuffix(QStringLiteral(" pt"));
    // pointSizeF() is -1 for a font whose size was set in pixels; such a font starts at 10 points.
    m_punkte->setValue(schrift.pointSizeF() > 0 ? schrift.pointSizeF() : 10);
    m_punkte->setToolTip(QStringLiteral("Schriftgröße in Punkt"));
    m_fett = new QCheckBox(QStringLiteral("Fett"), this);
    m_fett->setChecked(schrift.bold());
    m_kursiv = new QCheckBox(QStringLiteral("Kursiv"), this);
    m_kursiv->setChecked(schrift.italic());
    m_unterstrichen = new QCheckBox(QStringLiteral("Unterstrichen"), this);
    m_unterstrichen->setChecked(schrift.underline());
    zeile->addWidget(m_familie, 1);
    zeile->addWidget(m_punkte);
    zeile->addWidget(m_fett);
    zeile->addWidget(m_kursiv);
    zeile->addWidget(m_unterstrichen);
}

// Starts from a fresh font with just the family name, so what the row has no widget for, such as
// strikeout, is not carried over from the font given to the constructor.
QFont Schriftwahl::schrift() const
{
    QFont f(m_familie->currentFont().family());
    f.setPointSizeF(m_punkte->value());
    f.setBold(m_fett->isChecked());
    f.setItalic(m_kursiv->isChecked());
    f.setUnderline(m_unterstrichen->isChecked());
    return f;
}

ObjektDialog::ObjektDialog(const Projektobjekt& objekt, const QList<Designerfeld>& felder, QWidget* eltern)
    : QDialog(eltern), m_objekt(objekt), m_felder(felder), m_farbe(objekt.farbe), m_fuellung(objekt.fuellung)
{
    static const char* const titel[] = {"Text", "Linie", "Rechteck", "Bild", "Tabelle"};
    // The number of the kind is the index into titel, so the titles must follow the order of
    // Objektart, and a new kind needs an entry here.
    setWindowTitle(QStringLiteral("Eigenschaften: %1").arg(QString::fromLatin1(titel[int(objekt.art)])));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    bereichUndLage(form);
    switch (objekt.art) {
    case Objektart::Text:
        textTeil(form);
        farbTeil(form, true);
        break;
    case Objektart::Linie: farbTeil(form, false); break;
    case Objektart::Rechteck: farbTeil(form, true); break;
    case Objektart::Bild: bildTeil(form); break;
    case Objektart::Tabelle: tabellenTeil(layout); break;
    }
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);
}

// Has to run for each kind, because objekt() reads m_bereich and m_lage without a null check. The
// box index is cast to and from Bereich, so its entries must keep the order of that enumeration.
void ObjektDialog::bereichUndLage(QFormLayout* form)
{
    m_bereich = new QComboBox(this);
    m_bereich->addItems({QStringLiteral("Alle Seiten"), QStringLiteral("Nur erste Seite"), QStringLiteral("Nur letzte Seite")});
    m_bereich->setCurrentIndex(int(m_objekt.bereich));
    m_bereich->setToolTip(QStringLiteral("Auf welchen Seiten das Objekt gedruckt wird"));
    form->addRow(QStringLiteral("Bereich:"), m_bereich);
    const QRectF& r = m_objekt.rechteck;
    const double werte[4] = {r.x(), r.y(), r.width(), r.height()};
    static const char* const namen[4] = {"Links:", "Oben:", "Breite:", "Höhe:"};
    auto* zeile = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_lage[i] = mmFeld(werte[i], this, i < 2 ? -1000 : 0);
        zeile->addWidget(new QLabel(QString::fromUtf8(namen[i]), this));
        zeile->addWidget(m_lage[i]);
    }
    form->addRow(QStringLiteral("Lage:"), zeile);
}

void ObjektDialog::textTeil(QFormLayout* form)
{
    m_text = new QPlainTextEdit(m_objekt.text, this);
    m_text->setObjectName(QStringLiteral("Inhalt"));
    m_text->setToolTip(QStringLiteral("Der gedruckte Text; Felder stehen in geschweiften Klammern, z. B. {Name}"));
    auto* felder = new QComboBox(this);
    felder->addItem(QStringLiteral("Feld einfügen ..."));
    for (const Designerfeld& f : std::as_const(m_felder))
        if (f.typ != kTypBild)
            felder->addItem(f.name);
    // Entry 0 is the prompt and inserts nothing. Choosing Name puts {Name} at the cursor, in place
    // of any selected text. Going back to entry 0 does not run this again, since activated comes
    // only from a choice by the user.
    connect(felder, &QComboBox::activated, this, [this, felder](int i) {
        if (i > 0)
            m_text->insertPlainText(u'{' + felder->itemText(i) + u'}');
        felder->setCurrentIndex(0);
        m_text->setFocus();
    });
    form->addRow(QStringLiteral("Inhalt:"), m_text);
    form->addRow(QString(), felder);
    m_schrift = new Schriftwahl(m_objekt.schrift, this);
    form->addRow(QStringLiteral("Schrift:"), m_schrift);
    m_ausrichtung = new QComboBox(this);
    m_ausrichtung->addItems(kAusrichtungen);
    // A stored number outside 0 to 2 is brought to the nearest entry, for example 7 to 2, so the
    // box has a valid index for objekt() to read.
    m_ausrichtung->setCurrentIndex(std::clamp(m_objekt.ausrichtung, 0, 2));
    form->addRow(QStringLiteral("Ausrichtung:"), m_ausrichtung);
    m_rahmen = new QCheckBox(QStringLiteral("Rahmen um den Text"), this);
    m_rahmen->setChecked(m_objekt.rahmen);
    form->addRow(QString(), m_rahmen);
}

// The button may be null, because setFarbe and setFuellung are public and can be called for a kind
// without colour buttons. An invalid colour, which means no fill, is shown as white.
void ObjektDialog::farbknopfZeigen(QPushButton* knopf, const QColor& farbe)
{
    if (!knopf)
        return;
    QPixmap feld(24, 14);
    feld.fill(farbe.isValid() ? farbe : QColor(Qt::white));
    knopf->setIcon(QIcon(feld));
}

void ObjektDialog::setFarbe(const QColor& farbe)
{
    m_farbe = farbe;
    farbknopfZeigen(m_farbknopf, farbe);
}

// An invalid colour clears the box. m_fuellung has to be set before the box, because ticking runs
// the toggled handler of farbTeil, which puts in grey when it finds no valid colour.
void ObjektDialog::setFuellung(const QColor& farbe)
{
    m_fuellung = farbe;
    if (m_gefuellt)
        m_gefuellt->setChecked(farbe.isValid());
    farbknopfZeigen(m_fuellknopf, farbe);
}

// With fuellung false the fill widgets stay null, and objekt() returns the stored fill unchanged.
void ObjektDialog::farbTeil(QFormLayout* form, bool fuellung)
{
    m_farbknopf = new QPushButton(QStringLiteral("Farbe ..."), this);
    m_farbknopf->setToolTip(QStringLiteral("Farbe der Schrift, der Linie oder des Rahmens"));
    farbknopfZeigen(m_farbknopf, m_farbe);
    connect(m_farbknopf, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_farbe, this, QStringLiteral("Farbe wählen"));
        if (c.isValid())
            setFarbe(c);
    });
    form->addRow(QStringLiteral("Farbe:"), m_farbknopf);
    if (!fuellung)
        return;
    auto* zeile = new QHBoxLayout;
    m_gefuellt = new QCheckBox(QStringLiteral("Gefüllt"), this);
    m_gefuellt->setChecked(m_fuellung.isValid());
    m_fuellknopf = new QPushButton(QStringLiteral("Füllfarbe ..."), this);
    farbknopfZeigen(m_fuellknopf, m_fuellung);
    connect(m_fuellknopf, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_fuellung.isValid() ? m_fuellung : QColor(Qt::white), this,
                                                QStringLiteral("Füllfarbe wählen"));
        if (c.isValid())
            setFuellung(c);
    });
    // Ticking with no colour yet supplies a light grey; the nested setFuellung finds the box
    // already ticked, so the signal does not repeat. Clearing the box leaves m_fuellung alone, so
    // ticking it again brings the last colour back.
    connect(m_gefuellt, &QCheckBox::toggled, this, [this](bool an) {
        if (an && !m_fuellung.isValid())
            setFuellung(QColor(0xF0, 0xF0, 0xF0));
    });
    zeile->addWidget(m_gefuellt);
    zeile->addWidget(m_fuellknopf);
    form->addRow(QStringLiteral("Füllung:"), zeile);
}

// A picture comes from the file in datei or from a field, which is kept in text as {Name}. The two
// radio buttons have the same parent and so exclude each other.
void ObjektDialog::bildTeil(QFormLayout* form)
{
    m_ausDatei = new QRadioButton(QStringLiteral("Aus Datei:"), this);
    m_ausFeld = new QRadioButton(QStringLiteral("Aus Feld:"), this);
    m_datei = new QLineEdit(m_objekt.datei, this);
    m_datei->setToolTip(QStringLiteral("Bilddatei; ein relativer Pfad gilt vom Ordner der Reportdatei aus"));
    auto* suchen = new QPushButton(QStringLiteral("Durchsuchen ..."), this);
    connect(suchen, &QPushButton::clicked, this, [this] {
        const QString pfad = QFileDialog::getOpenFileName(this, QStringLiteral("Bilddatei wählen"), m_datei->text(),
                                                          QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)"));
        // The path is empty when the file dialog was cancelled. A chosen file also switches the
        // source away from the field.
        if (!pfad.isEmpty()) {
            m_datei->setText(pfad);
            m_ausDatei->setChecked(true);
        }
    });
    auto* dateizeile = new QHBoxLayout;
    dateizeile->addWidget(m_datei, 1);
    dateizeile->addWidget(suchen);
    m_bildfeld = new QComboBox(this);
    for (const Designerfeld& f : std::as_const(m_felder))
        if (f.typ == kTypBild)
            m_bildfeld->addItem(f.name);
    // Text in braces means a field is the source: {Foto} gives Foto. A name missing from the field
    // list is added, since setCurrentText would otherwise leave another entry selected and
    // confirming would change the picture.
    const QString feld = m_objekt.text.trimmed();
    if (feld.startsWith(u'{') && feld.endsWith(u'}')) {
        const QString name = feld.mid(1, feld.size() - 2);
        if (m_bildfeld->findText(name) < 0)
            m_bildfeld->addItem(name);
        m_bildfeld->setCurrentText(name);
        m_ausFeld->setChecked(true);
    } else {
        m_ausDatei->setChecked(true);
    }
    form->addRow(m_ausDatei, dateizeile);
    form->addRow(m_ausFeld, m_bildfeld);
}

// The grid is the working store for the columns: m_objekt.spalten is read once here, and objekt()
// builds the list anew from the rows.
void ObjektDialog::tabellenTeil(QVBoxLayout* layout)
{
    auto* form = new QFormLayout;
    m_kopfSchrift = new Schriftwahl(m_objekt.kopfSchrift, this);
    m_zeilenSchrift = new Schriftwahl(m_objekt.zeilenSchrift, this);
    m_fussSchrift = new Schriftwahl(m_objekt.fussSchrift, this);
    form->addRow(QStringLiteral("Kopfzeile:"), m_kopfSchrift);
    form->addRow(QStringLiteral("Datenzeilen:"), m_zeilenSchrift);
    form->addRow(QStringLiteral("Fußzeile:"), m_fussSchrift);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Spalten (Fußzeile z. B. Sum({Betrag}) oder Count({Nr})):"), this));
    m_spalten = new QTableWidget(0, 6, this);
    m_spalten->setObjectName(QStringLiteral("Spalten"));
    m_spalten->setHorizontalHeaderLabels({QStringLiteral("Überschrift"), QStringLiteral("Ausdruck"), QStringLiteral("Breite (mm)"),
                                          QStringLiteral("Ausrichtung"), QStringLiteral("Format"), QStringLiteral("Fußzeile")});
    m_spalten->horizontalHeader()->setStretchLastSection(true);
    m_spalten->setMinimumSize(720, 240);
    for (const Tabellenspalte& s : std::as_const(m_objekt.spalten))
        spalteAnfuegen(s);
    layout->addWidget(m_spalten, 1);
    auto* knoepfe = new QHBoxLayout;
    // Uses local variables by reference and is called only while this method runs. The actions
    // outlive the method inside the connections, so they capture this and tauschen by value.
    auto knopf = [&](const QString& text, const QString& tipp, auto aktion) {
        auto* k = new QPushButton(text, this);
        k->setToolTip(tipp);
        connect(k, &QPushButton::clicked, this, aktion);
        knoepfe->addWidget(k);
    };
    knopf(QStringLiteral("Neue Spalte"), QStringLiteral("Eine Spalte am Ende der Tabelle anlegen"), [this] {
        spalteAnfuegen(Tabellenspalte{});
        m_spalten->setCurrentCell(m_spalten->rowCount() - 1, 0);
    });
    // Swaps the contents of two rows, leaving items and combo boxes in place. At either end, or
    // with no current row, a number falls outside the table and nothing happens: moving row 0 up
    // asks for row -1. Both rows are read first, as setzen overwrites them. The current cell moves
    // to b, so repeated clicks carry the same column further.
    auto tauschen = [this](int a, int b) {
        if (a < 0 || b < 0 || a >= m_spalten->rowCount() || b >= m_spalten->rowCount())
            return;
        const Tabellenspalte sa = spalteAus(a), sb = spalteAus(b);
        auto setzen = [this](int z, const Tabellenspalte& s) {
            m_spalten->item(z, 0)->setText(s.kopf);
            m_spalten->item(z, 1)->setText(s.ausdruck);
            m_spalten->item(z, 2)->setData(Qt::EditRole, std::round(s.breite / kTwipsProMm * 10) / 10);
            // The exact twips must move with the shown mm, or spalteAus would compare the width
            // with that of the other column.
            m_spalten->item(z, 2)->setData(Qt::UserRole, s.breite);
            qobject_cast<QComboBox*>(m_spalten->cellWidget(z, 3))->setCurrentIndex(std::clamp(s.ausrichtung, 0, 2));
            m_spalten->item(z, 4)->setText(s.format);
            m_spalten->item(z, 5)->setText(s.fuss);
        };
        setzen(a, sb);
        setzen(b, sa);
        m_spalten->setCurrentCell(b, m_spalten->currentColumn());
    };
    knopf(QStringLiteral("Spalte löschen"), QStringLiteral("Die markierte Spalte entfernen"), [this] {
        // One row has to remain, so deleting does nothing on the last one.
        if (m_spalten->currentRow() >= 0 && m_spalten->rowCount() > 1)
            m_spalten->removeRow(m_spalten->currentRow());
    });
    knopf(QStringLiteral("Nach oben"), QStringLiteral("Die markierte Spalte eine Stelle nach links rücken"),
          [this, tauschen] { tauschen(m_spalten->currentRow(), m_spalten->currentRow() - 1); });
    knopf(QStringLiteral("Nach unten"), QStringLiteral("Die markierte Spalte eine Stelle nach rechts rücken"),
          [this, tauschen] { tauschen(m_spalten->currentRow(), m_spalten->currentRow() + 1); });
    knoepfe->addStretch(1);
    layout->addLayout(knoepfe);
}

// Needs the grid, so it may be called only on a dialog for a table. All six cells are filled,
// since spalteAus and the swap use them without a null check.
void ObjektDialog::spalteAnfuegen(const Tabellenspalte& s)
{
    const int z = m_spalten->rowCount();
    m_spalten->insertRow(z);
    m_spalten->setItem(z, 0, new QTableWidgetItem(s.kopf));
    m_spalten->setItem(z, 1, new QTableWidgetItem(s.ausdruck));
    auto* breite = new QTableWidgetItem;
    // The cell holds two values: mm rounded to one decimal for editing and the exact twips under
    // UserRole. 1000 twips are 17.639 mm and show as 17.6.
    breite->setData(Qt::EditRole, std::round(s.breite / kTwipsProMm * 10) / 10);
    breite->setData(Qt::UserRole, s.breite);
    m_spalten->setItem(z, 2, breite);
    auto* ausrichtung = new QComboBox(m_spalten);
    ausrichtung->addItems(kAusrichtungen);
    ausrichtung->setCurrentIndex(std::clamp(s.ausrichtung, 0, 2));
    m_spalten->setCellWidget(z, 3, ausrichtung);
    m_spalten->setItem(z, 4, new QTableWidgetItem(s.format));
    m_spalten->setItem(z, 5, new QTableWidgetItem(s.fuss));
}

Tabellenspalte ObjektDialog::spalteAus(int z) const
{
    Tabellenspalte s;
    s.kopf = m_spalten->item(z, 0)->text();
    s.ausdruck = m_spalten->item(z, 1)->text();
    const QTableWidgetItem* breite = m_spalten->item(z, 2);
    const double mm = breite->data(Qt::EditRole).toDouble();
    const double vorher = breite->data(Qt::UserRole).toDouble();
    // Keeps the stored twips while the shown mm lie within 0.05 of them, so 17.6 gives 1000 again;
    // typing 20 gives 1133.9, rounded to 1134. A newly computed width is at least 1, even from
    // zero or a negative number.
    s.breite = vorher > 0 && std::abs(mm - vorher / kTwipsProMm) < 0.05 ? vorher : std::max(1.0, std::round(mm * kTwipsProMm));
    s.ausrichtung = qobject_cast<QComboBox*>(m_spalten->cellWidget(z, 3))->currentIndex();
    s.format = m_spalten->item(z, 4)->text();
    s.fuss = m_spalten->item(z, 5)->text();
    return s;
}

// Begins with the stored object, so values without a widget pass through unchanged. It alters
// neither widgets nor m_objekt and can be called repeatedly.
Projektobjekt ObjektDialog::objekt() const
{
    Projektobjekt o = m_objekt;
    o.bereich = Bereich(m_bereich->currentIndex());
    const QRectF& r = m_objekt.rechteck;
    o.rechteck = QRectF(twipsAus(m_lage[0], r.x()), twipsAus(m_lage[1], r.y()), twipsAus(m_lage[2], r.width()),
                        twipsAus(m_lage[3], r.height()));
    if (m_text)
        o.text = m_text->toPlainText();
    if (m_schrift)
        o.schrift = m_schrift->schrift();
    if (m_ausrichtung)
        o.ausrichtung = m_ausrichtung->currentIndex();
    if (m_rahmen)
        o.rahmen = m_rahmen->isChecked();
    if (m_farbknopf)
        o.farbe = m_farbe;
    // The box decides, as m_fuellung may still hold the last colour after it was cleared.
    if (m_gefuellt)
        o.fuellung = m_gefuellt->isChecked() ? m_fuellung : QColor();
    // m_ausDatei stands for the whole picture part, whose widgets are made together. The path is
    // kept even when a field is the source; text decides the source on the next opening, so it is
    // emptied for a file.
    if (m_ausDatei) {
        o.datei = m_datei->text().trimmed();
        o.text = m_ausFeld->isChecked() && !m_bildfeld->currentText().isEmpty() ? u'{' + m_bildfeld->currentText() + u'}'
                                                                                : QString();
    }
    if (m_spalten) {
        o.kopfSchrift = m_kopfSchrift->schrift();
        o.zeilenSchrift = m_zeilenSchrift->schrift();
        o.fussSchrift = m_fussSchrift->schrift();
        o.spalten.clear();
        for (int z = 0; z < m_spalten->rowCount(); ++z)
            o.spalten << spalteAus(z);
    }
    return o;
}

} // namespace Report
