/*
 * Collects a report run as pages of texts and table parts, plus flat records, and answers
 * questions about the table rows. New content goes to the last page, which is created on demand.
 * Table parts refer to their table by its index in tabellen, so entries there must not be removed
 * or reordered. The reading methods walk pages and objects in stored order.
 */
#include "ReportExportDaten.h"

// The returned index is the handle for kopf, zeile and fuss.
int ReportExportDaten::neueTabelle(const QString& name, const QList<ExportSpalte>& spalten) {
    tabellen.append({name, spalten});
    return int(tabellen.size()) - 1;
}

void ReportExportDaten::neueSeite() { seiten.append(ExportSeite{}); }

void ReportExportDaten::text(const QString& inhalt, const QRect& rechteck, const QString& schrift, int ausrichtung) {
    if (seiten.isEmpty()) neueSeite();
    seiten.last().objekte.append(ExportText{inhalt, rechteck, schrift, ausrichtung});
}

// The part of the table on the current page: the last object when it is that table, else a new
// part (a text between two parts of one table starts a new part).
ExportTabellenTeil& ReportExportDaten::teil(int tabelle) {
    // Table 0, a text, then table 0 again gives two parts on the page. The reference returned
    // points into the page's list, so use it before anything else is appended there.
    if (seiten.isEmpty()) neueSeite();
    QList<ExportObjekt>& objekte = seiten.last().objekte;
    if (objekte.isEmpty() || !std::holds_alternative<ExportTabellenTeil>(objekte.last())
        || std::get<ExportTabellenTeil>(objekte.last()).tabelle != tabelle) {
        ExportTabellenTeil neu;
        neu.tabelle = tabelle;
        objekte.append(neu);
    }
    return std::get<ExportTabellenTeil>(objekte.last());
}

void ReportExportDaten::kopf(int tabelle, const QRect& rechteck, const QStringList& ueberschriften) {
    ExportTabellenTeil& t = teil(tabelle);
    t.mitKopf = true;
    t.rechteck = rechteck;
    // The part is already marked by now; an unknown index only skips the headings.
    if (tabelle < 0 || tabelle >= tabellen.size()) return;
    QList<ExportSpalte>& spalten = tabellen[tabelle].spalten;
    // Headings belong to the table, not to the page, so the latest call wins for all pages.
    // Surplus texts are ignored, and columns without a new text keep theirs.
    for (qsizetype i = 0; i < ueberschriften.size() && i < spalten.size(); ++i) spalten[i].ueberschrift = ueberschriften[i];
}

void ReportExportDaten::zeile(int tabelle, const QStringList& zellen, const QVariantList& werte) {
    teil(tabelle).zeilen.append({ExportZeile::Daten, zellen, werte});
}

void ReportExportDaten::fuss(int tabelle, const QStringList& zellen, const QVariantList& werte) {
    teil(tabelle).zeilen.append({ExportZeile::Fuss, zellen, werte});
}

// With A and B known, the names b, C and values 2, 3 store "", "2", "3" and add C to the names.
// Earlier records are not lengthened, so a reader must allow for rows shorter than variablenNamen.
// A name without a value gets an empty text.
void ReportExportDaten::datensatz(const QStringList& namen, const QStringList& werte) {
    QStringList zeile(variablenNamen.size());
    for (int i = 0; i < namen.size(); ++i) {
        qsizetype spalte = -1;
        for (qsizetype k = 0; k < variablenNamen.size(); ++k)
            if (variablenNamen[k].compare(namen[i], Qt::CaseInsensitive) == 0) { spalte = k; break; }
        if (spalte < 0) {
            variablenNamen.append(namen[i]);
            zeile.append(QString());
            spalte = variablenNamen.size() - 1;
        }
        zeile[spalte] = i < werte.size() ? werte[i] : QString();
    }
    datensaetze.append(zeile);
}

// Of five pages, 2 to 3 keeps indexes 1 and 2, which then become pages 1 and 2. A range past the
// end is cut off, and one with von above bis leaves no pages.
void ReportExportDaten::seitenBehalten(int von, int bis) {
    von = std::max(von, 1);
    QList<ExportSeite> behalten;
    for (int n = von; n <= bis && n <= seiten.size(); ++n) behalten.append(seiten[n - 1]);
    seiten = behalten;
}

// Footer rows are not counted: the comparison adds 1 for a data row and 0 otherwise.
int ReportExportDaten::datenZeilen() const {
    int n = 0;
    for (const ExportSeite& s : seiten)
        for (const ExportObjekt& o : s.objekte)
            if (const auto* t = std::get_if<ExportTabellenTeil>(&o))
                for (const ExportZeile& z : t->zeilen) n += z.art == ExportZeile::Daten;
    return n;
}

// Footers are included and part boundaries vanish. An unknown index gives an empty list.
QList<ExportZeile> ReportExportDaten::alleZeilen(int tabelle) const {
    QList<ExportZeile> alle;
    for (const ExportSeite& s : seiten)
        for (const ExportObjekt& o : s.objekte)
            if (const auto* t = std::get_if<ExportTabellenTeil>(&o); t && t->tabelle == tabelle)
                alle += t->zeilen;
    return alle;
}
