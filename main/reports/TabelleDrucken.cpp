#include "reports/TabelleDrucken.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include "Einstellungen.h"
#include "Meldungen.h"
#include "PreviewWindow.h"
#include "Seitenaufbau.h"
#include "TDBGrid.h"
#include "Zeilenquelle.h"
#include "Zellformat.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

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

// Alignment 3 (general) puts numbers right and texts left.
int ausrichtung(TDBGrid& grid, const Column* c)
{
    const int a = c->Alignment();
    if (a >= 0 && a <= 2)
        return a;
    Zeilenquelle* q = grid.Datenquelle();
    return q && c->FeldIndex() >= 0 && IstZahlenfeldTyp(q->feldTyp(c->FeldIndex())) ? 1 : 0;
}

constexpr qint64 kProbezeilen = 200;   // rows read for the widths of a column's values
constexpr qsizetype kKurzerWert = 12;  // characters: a value this short prints on one line
constexpr qsizetype kLangesWort = 15;  // a word this short is never broken
constexpr double kZellrand = 140;      // the cell's inner space left and right, and a little more

// What a column asks for on paper: its grid width, but at least the width its short values
// need (its heading's words, dates, numbers, postcodes, names among the first rows), so that
// they print whole.
struct Spaltenbedarf {
    double breite = 0;
    double mindest = 0;
};

QList<Spaltenbedarf> spaltenbedarf(const QFont& schrift, const QList<Column*>& spalten, GridDruckDaten& daten)
{
    const QFontMetricsF m(PrintDocument::TwipsSchrift(schrift));
    static const QRegularExpression leer(QStringLiteral("\\s+"));
    auto ganz = [&](const QString& wert) {
        const QString t = wert.trimmed();
        double b = t.size() <= kKurzerWert && !t.contains(u'\n') && !t.contains(u'\r') ? m.horizontalAdvance(t) : 0;
        for (const QString& wort : t.split(leer, Qt::SkipEmptyParts))
            if (wort.size() <= kLangesWort)
                b = std::max(b, m.horizontalAdvance(wort));
        return b;
    };
    QList<Spaltenbedarf> bedarf;
    for (Column* c : spalten)
        bedarf.append({0, ganz(c->Caption())});
    QStringList zellen;
    for (qint64 z = 0; z < kProbezeilen && daten.zeileLesen(z, zellen); ++z)
        for (qsizetype i = 0; i < spalten.size() && i < zellen.size(); ++i)
            if (spalten[i]->valueItems().Presentation != dbgCheckBox)
                bedarf[i].mindest = std::max(bedarf[i].mindest, ganz(zellen[i]));
    for (qsizetype i = 0; i < spalten.size(); ++i) {
        bedarf[i].mindest += kZellrand;
        bedarf[i].breite = std::max(spalten[i]->Width(), bedarf[i].mindest);
    }
    return bedarf;
}

double gesamtbreite(const QList<Spaltenbedarf>& bedarf)
{
    double summe = 0;
    for (const Spaltenbedarf& b : bedarf)
        summe += b.breite;
    return summe;
}

// The table fitted across `verfuegbar`: its column widths in twips and the factor its font is
// printed at.
struct Einpassung {
    QList<double> breiten;
    double schriftfaktor = 1;
};

// As asked when the columns fit. Else every column keeps what its short values need and the
// rest of the page goes to the wider ones in proportion to what they ask beyond it. When even
// the short values do not fit, the table is printed smaller, down to kKleinsteSchrift, so they
// stay whole; below that the values break inside their cells.
constexpr double kKleinsteSchrift = 0.7;

Einpassung einpassen(const QList<Spaltenbedarf>& bedarf, double verfuegbar)
{
    double summe = 0, boden = 0;
    for (const Spaltenbedarf& b : bedarf) {
        summe += b.breite;
        boden += b.mindest;
    }
    Einpassung e;
    if (summe <= verfuegbar) {
        for (const Spaltenbedarf& b : bedarf)
            e.breiten.append(b.breite);
    } else if (boden <= verfuegbar) {
        for (const Spaltenbedarf& b : bedarf)
            e.breiten.append(b.mindest + (b.breite - b.mindest) * (verfuegbar - boden) / (summe - boden));
    } else {
        const double raender = kZellrand * double(bedarf.size());
        const double texte = std::max(1.0, boden - raender);
        e.schriftfaktor = std::clamp((verfuegbar - raender) / texte, kKleinsteSchrift, 1.0);
        double verkleinert = 0;
        for (const Spaltenbedarf& b : bedarf)
            verkleinert += (b.mindest - kZellrand) * e.schriftfaktor + kZellrand;
        for (const Spaltenbedarf& b : bedarf)
            e.breiten.append(((b.mindest - kZellrand) * e.schriftfaktor + kZellrand) * std::min(1.0, verfuegbar / verkleinert));
    }
    return e;
}

// The columns of the table; the factor its font is to be printed at.
double spaltenSetzen(Tabelle& t, TDBGrid& grid, const QList<Column*>& spalten, const QList<Spaltenbedarf>& bedarf,
                     double verfuegbar)
{
    const Einpassung e = einpassen(bedarf, verfuegbar);
    for (qsizetype i = 0; i < spalten.size(); ++i) {
        Druckspalte s;
        s.breite = e.breiten.value(i);
        s.ausrichtung = ausrichtung(grid, spalten[i]);
        s.kontrollkaestchen = spalten[i]->valueItems().Presentation == dbgCheckBox;
        t.spalten.append(s);
        t.kopf.append(spalten[i]->Caption());
    }
    return e.schriftfaktor;
}

double verfuegbareBreite(const PrintDocument& d) { return d.PageWidth() - d.MarginLeft() - d.MarginRight(); }

// Columns wider than an upright page: the user chooses landscape (true), the columns fitted to
// the page (false), or no print (nullopt).
std::optional<bool> querformatWaehlen(const QString& gespeichert, double benoetigt, const QString& titel)
{
    PrintDocument probe;
    if (!gespeichert.isEmpty())
        Seitenaufbau::AusText(gespeichert).Anwenden(probe);
    if (probe.PageSetting() == 1 || benoetigt <= verfuegbareBreite(probe))
        return false;
    switch (MsgBox(QStringLiteral("Die Spalten der Tabelle sind zusammen breiter als die Seite.\r\r"
                                  "Soll die Tabelle im Querformat gedruckt werden?\r"
                                  "(Nein: Die Spalten werden an die Seitenbreite angepasst.)"),
                   vbYesNoCancel + vbQuestion, titel)) {
    case vbYes: return true;
    case vbNo: return false;
    default: return std::nullopt;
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
    auto zeilen = std::make_shared<GridDruckDaten>(grid, spalten);
    const QList<Spaltenbedarf> bedarf = spaltenbedarf(grid.font(), spalten, *zeilen);
    const auto zurueck = [&] {
        for (const auto& [c, ausrichtung] : kaestchen)
            c->setAlignment(ausrichtung);
    };
    const QString gespeichert = GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), kSchluessel);
    const std::optional<bool> quer = querformatWaehlen(gespeichert, gesamtbreite(bedarf), titel);
    if (!quer) {
        zurueck();
        return;
    }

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

    const QString rechts = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" Seite:")
                           + PrintDocument::kSeitennummer;
    vorschau->setAufbau(
        [&](PrintDocument& d) {
            if (!gespeichert.isEmpty())
                Seitenaufbau::AusText(gespeichert).Anwenden(d);
            if (*quer)
                d.setPageSetting(1);
            d.setDocName(titel);
        },
        [&](PrintDocument& d) {
            d.setFont(grid.font());
            d.setHeaderFont(grid.font());
            d.setHeader(titel, QString(), rechts);
            d.StartDoc();
            Tabelle t;
            const double faktor = spaltenSetzen(t, grid, spalten, bedarf, verfuegbareBreite(d));
            QFont schrift = grid.font();
            if (faktor < 1 && schrift.pointSizeF() > 0) {
                schrift.setPointSizeF(schrift.pointSizeF() * faktor);
                d.setFont(schrift);
            }
            d.AddTableFortlaufend(t, zeilen);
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
    zurueck();
}
