/*
 * Runs the report command in passes that share the global ReportAusgabeParameter. In each pass the
 * first callback writes the defaults and returns the key, ReportAuswahlDialog puts the user's
 * choice into the same fields, and the second callback reads them for the output. The grid and
 * mask commands differ in these two callbacks and in how they handle the focus afterwards. The
 * order is fixed, because preparing after the dialog would overwrite the choice.
 */
#include "reports/Reportbefehl.h"

#include "maskwindow/MaskenUntertabelle.h"
#include "maskwindow/frmMaske.h"
#include "reports/ReportAusgabeParameter.h"
#include "reports/ReportAusgeben.h"
#include "reports/ReportAuswahl.h"

#include "Dao.h"
#include "DaoError.h"
#include "TDBGrid.h"

#include <QCoreApplication>
#include <QWidget>

bool ReportbefehlAusfuehren(const std::function<QString()>& vorbereiten, const std::function<void()>& ausgeben)
{
    // Designmodus is tested after the output, so a designer pass leads back to the selection with
    // the defaults set anew. Cancelling a later selection also returns false, although earlier
    // passes have already produced output.
    do {
        QCoreApplication::processEvents();
        const QString schluessel = vorbereiten();
        bool abgebrochen = false;
        ReportAuswahlDialog(schluessel, abgebrochen);
        if (abgebrochen)
            return false;
        ausgeben();
    } while (ReportAusgabeParameter.Designmodus);
    return true;
}

QString ReportSchluessel(const dao::Recordset* rs, const QString& filter, bool ersatzFeldname)
{
    if (!filter.isEmpty())
        return filter;
    try {
        if (rs && rs->GetFields().Count() > 0) {
            const dao::Field& erstes = rs->GetFields()[0];
            // A calculated column, for instance, has no source table; without ersatzFeldname the
            // key is then empty. A null recordset, one without fields or a DaoError also ends in
            // an empty key.
            if (erstes.SourceTable().isEmpty() && ersatzFeldname)
                return erstes.Name();
            return erstes.SourceTable();
        }
    } catch (const DaoError&) {
    }
    return QString();
}

QList<QVariant> MarkierteLesezeichen(TDBGrid& grid)
{
    // Index 0 holds an empty placeholder, so three marked rows give a list of four.
    QList<QVariant> liste{QVariant()};
    liste << grid.selBookmarks().liste();
    return liste;
}

void GridReportDrucken(QWidget* fenster, TDBGrid& grid, const std::function<std::shared_ptr<dao::Recordset>()>& datensaetze,
                       const QString& schluessel, const QString& reportfelder)
{
    const auto vorbereiten = [&] {
        ReportParameter& p = ReportAusgabeParameter;
        p.AlleArten = true;
        p.NeueReportArt = kReportListe;
        p.AlleDatensaetze = true;
        p.TabelleEinbindenSichtbar = false;
        p.AuswahlVorhanden = grid.selBookmarks().Count() > 0;
        return schluessel;
    };
    const auto ausgeben = [&] {
        const ReportParameter& p = ReportAusgabeParameter;
        // With nothing marked, all records are printed even if the marked ones were asked for.
        const bool nurMarkierte = !p.AlleDatensaetze && grid.selBookmarks().Count() > 0;
        const QList<QVariant> lesezeichen = nurMarkierte ? MarkierteLesezeichen(grid) : QList<QVariant>{QVariant()};
        // Fetched after the selection and anew in each pass; a null recordset skips the output.
        const auto rs = datensaetze();
        if (rs)
            ReportAusgeben(*rs, p.ReportArt, nurMarkierte, lesezeichen, p.Designmodus, p.Reportdatei, p.Ausgabeziel, reportfelder,
                           fenster, QString());
    };
    if (!ReportbefehlAusfuehren(vorbereiten, ausgeben))
        grid.setFocus();
}

void MaskenReportDrucken(frmMaske& maske)
{
    MaskenUntertabellen& unter = maske.Untertabellen();
    const int reportUntertabelle = unter.ReportUntertabelle();
    const auto vorbereiten = [&] {
        ReportParameter& p = ReportAusgabeParameter;
        p.AlleArten = true;
        p.NeueReportArt = kReportListe;
        p.AlleDatensaetze = false;
        p.TabelleEinbinden = false;
        if (reportUntertabelle > 0)
            p.TabelleEinbindenSichtbar = true;
        const auto rs = maske.Recordset();
        return ReportSchluessel(rs.get(), maske.ReportDateiFilter());
    };
    const auto ausgeben = [&] {
        const ReportParameter& p = ReportAusgabeParameter;
        QString unterdaten;
        // Sub-table rows go along only with a list report, when the user chose them and a
        // sub-table is marked for reports; otherwise unterdaten stays empty.
        if (p.TabelleEinbinden && p.ReportArt == kReportListe && reportUntertabelle > 0) {
            const Untertabelle& u = unter.Eintrag(reportUntertabelle);
            unterdaten = QStringList{u.FeldHaupttabelle, u.FeldUntertabelle, u.Sortierung, u.SqlText}.join(QLatin1Char(';'));
        }
        const auto rs = maske.Recordset();
        if (!rs)
            return;
        const bool nurMarkierte = !p.AlleDatensaetze;
        // Same layout as MarkierteLesezeichen: the placeholder first, then the current record at
        // index 1.
        QList<QVariant> lesezeichen{QVariant()};
        if (nurMarkierte) {
            try {
                lesezeichen << rs->Bookmark();
            } catch (const DaoError&) {
            }
        }
        ReportAusgeben(*rs, p.ReportArt, nurMarkierte, lesezeichen, p.Designmodus, p.Reportdatei, p.Ausgabeziel, maske.Reportfelder(),
                       &maske, unterdaten);
    };
    ReportbefehlAusfuehren(vorbereiten, ausgeben);
    maske.setFocus();
}
