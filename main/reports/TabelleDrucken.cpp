#include "reports/TabelleDrucken.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include "Einstellungen.h"
#include "PreviewWindow.h"
#include "Seitenaufbau.h"
#include "TDBGrid.h"
#include "Zeilenquelle.h"
#include "Zellformat.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kSchluessel = QStringLiteral("TabellenDruckSeitenaufbau");

std::function<void(PreviewWindow&)>& beobachter()
{
    static std::function<void(PreviewWindow&)> b;
    return b;
}

// The grid's rows as the print reads them: straight from its source, each visible column's
// value as the grid shows it.
class GridDruckDaten : public TabellenDaten {
public:
    GridDruckDaten(TDBGrid& grid, QList<Column*> spalten) : m_grid(&grid), m_spalten(std::move(spalten)) {}

    bool zeileLesen(qint64 zeile, QStringList& zellen) override
    {
        Zeilenquelle* q = m_grid ? m_grid->Datenquelle() : nullptr;
        if (!q)
            return false;
        if (zeile >= q->zeilenBekannt() && !q->anzahlVollstaendig())
            q->lesenBis(zeile + 1);
        if (zeile >= q->zeilenBekannt() || !q->zeileLesen(zeile, m_werte))
            return false;
        zellen.clear();
        for (Column* c : m_spalten) {
            const QVariant wert = m_werte.value(c->FeldIndex());
            if (c->valueItems().Presentation == dbgCheckBox)
                zellen.append(wert.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            else
                zellen.append(c->AnzeigeText(wert));
        }
        return true;
    }

private:
    QPointer<TDBGrid> m_grid;
    QList<Column*> m_spalten;
    QVector<QVariant> m_werte;
};

// The column widths in twips, or in percent when they do not fit across the page.
// Alignment 3 (general) puts numbers right and texts left.
int ausrichtung(TDBGrid& grid, const Column* c)
{
    const int a = c->Alignment();
    if (a >= 0 && a <= 2)
        return a;
    Zeilenquelle* q = grid.Datenquelle();
    return q && c->FeldIndex() >= 0 && IstZahlenfeldTyp(q->feldTyp(c->FeldIndex())) ? 1 : 0;
}

void spaltenSetzen(Tabelle& t, TDBGrid& grid, const QList<Column*>& spalten, double verfuegbar)
{
    double summe = 0;
    for (Column* c : spalten)
        summe += c->Width();
    for (Column* c : spalten) {
        Druckspalte s;
        s.breite = c->Width();
        if (summe > verfuegbar && summe > 0) {
            s.prozent = true;
            s.breite = c->Width() / summe * 100.0;
        }
        s.ausrichtung = ausrichtung(grid, c);
        s.kontrollkaestchen = c->valueItems().Presentation == dbgCheckBox;
        t.spalten.append(s);
        t.kopf.append(c->Caption());
    }
}
} // namespace

void TabellenDruckBeobachten(std::function<void(PreviewWindow&)> b) { beobachter() = std::move(b); }

void TabelleDrucken(TDBGrid& grid, const QString& titel)
{
    // Check boxes print centred; afterwards the columns get their own alignment back.
    QList<QPair<Column*, int>> kaestchen;
    for (int i = 0; i < grid.columns().Count(); ++i) {
        Column* c = grid.columns()[i];
        if (c->valueItems().Presentation == dbgCheckBox) {
            kaestchen.append({c, c->Alignment()});
            c->setAlignment(2);
        }
    }
    QList<Column*> spalten;
    for (int i = 0; i < grid.columns().Count(); ++i)
        if (grid.columns()[i]->Visible())
            spalten.append(grid.columns()[i]);

    QDialog fenster(QApplication::activeWindow());
    fenster.setObjectName(QStringLiteral("TabellenDruck"));
    fenster.setWindowTitle(titel);
    fenster.setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("DruckenTabelle32.ico")));
    fenster.setSizeGripEnabled(true);
    fenster.resize(900, 700);
    auto* lage = new QVBoxLayout(&fenster);
    lage->setContentsMargins(0, 0, 0, 0);
    auto* vorschau = new PreviewWindow(&fenster);
    vorschau->setSymbolOrdner(gGrafikPfad);
    vorschau->setSpeicherOrdner(gDatenbankOrdner);
    vorschau->setSeitenanzeige(QStringLiteral("Seite %1 von %2"));
    lage->addWidget(vorschau);
    QObject::connect(vorschau, &PreviewWindow::SchliessenGewaehlt, &fenster, &QDialog::reject);

    const QString gespeichert = GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), kSchluessel);
    const QString rechts = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" Seite:")
                           + PrintDocument::kSeitennummer;
    vorschau->setAufbau(
        [&](PrintDocument& d) {
            if (!gespeichert.isEmpty())
                Seitenaufbau::AusText(gespeichert).Anwenden(d);
            d.setDocName(titel);
        },
        [&](PrintDocument& d) {
            d.setFont(grid.font());
            d.setHeaderFont(grid.font());
            d.setHeader(titel, QString(), rechts);
            d.StartDoc();
            Tabelle t;
            spaltenSetzen(t, grid, spalten, d.PageWidth() - d.MarginLeft() - d.MarginRight());
            d.AddTableFortlaufend(t, std::make_shared<GridDruckDaten>(grid, spalten));
            d.EndDoc();
        });
    FensterPosition(&fenster, false);
    vorschau->Aufbauen();
    if (beobachter())
        QTimer::singleShot(0, &fenster, [vorschau] { beobachter()(*vorschau); });
    fenster.exec();
    FensterPosition(&fenster, true);

    if (vorschau->Dokument())
        SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), kSchluessel,
                    Seitenaufbau::Von(*vorschau->Dokument()).AlsText());
    for (const auto& [c, ausrichtung] : kaestchen)
        c->setAlignment(ausrichtung);
}
