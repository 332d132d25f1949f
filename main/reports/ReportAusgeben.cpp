/*
 * Runs one report output of a DAO recordset through an IReportJob. ReportAusgeben creates a
 * Reportlauf, whose ablauf defines the names with sample values, starts the job, then defines and
 * prints record after record and ends the job; schliessen follows however ablauf returned and
 * clears the mail and export settings in ReportAusgabeParameter. m_datenpass separates the sample
 * pass from the data pass, while m_liste and m_mitDetails decide whether values become table
 * fields or variables. Records are read from a clone, so the caller's recordset keeps its
 * position.
 */
#include "reports/ReportAusgeben.h"

#include "Dao.h"
#include "DaoError.h"
#include "IReportJob.h"
#include "Meldungen.h"
#include "startup/Programmzustand.h"
#include "reports/ReportAusgabeParameter.h"
#include "ReportCodes.h"
#include "ReportJob.h"
#include "startup/Texte.h"
#include "Wert.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

// A job set here takes precedence over the program's own one and is not deleted here.
IReportJob* gEingesetzterJob = nullptr;
ReportJob* gEigenerJob = nullptr;

// Runs as a Qt post routine when the application object is destroyed. Clearing the pointer lets
// Reportjob make a new job afterwards.
void eigenenJobSchliessen()
{
    if (gEigenerJob) {
        gEigenerJob->jobClose();
        delete gEigenerJob;
        gEigenerJob = nullptr;
    }
}

// The name the detail query's link value is bound under.
const QString kVerknuepfung = QStringLiteral("Reportausgabe_Verknuepfungswert");

bool istText(int typ) { return typ == dao::dbText || typ == dao::dbMemo; }

// The type word for the PARAMETERS clause of the detail query; types without an entry are declared
// as Text.
QString parametertyp(int typ)
{
    switch (typ) {
    case dao::dbBoolean: return QStringLiteral("Bit");
    case dao::dbByte: return QStringLiteral("Byte");
    case dao::dbInteger: return QStringLiteral("Short");
    case dao::dbLong: return QStringLiteral("Long");
    case dao::dbCurrency: return QStringLiteral("Currency");
    case dao::dbSingle: return QStringLiteral("Single");
    case dao::dbDouble: return QStringLiteral("Double");
    case dao::dbDate: return QStringLiteral("DateTime");
    case dao::dbMemo: return QStringLiteral("Memo");
    default: return QStringLiteral("Text");
    }
}

// The caller appends WHERE to the query, so closing semicolons have to go, even several with
// blanks between them: "SELECT * FROM T ; ;" becomes "SELECT * FROM T".
QString ohneAbschluss(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

// A pure date counts as midnight of that day.
QDateTime alsZeitpunkt(const QVariant& wert)
{
    if (wert.typeId() == QMetaType::QDate)
        return QDateTime(wert.toDate(), QTime(0, 0));
    return wert.toDateTime();
}

// Writes numbers with the decimal sign of the default locale and without group separators, so
// 1234.5 becomes "1234,5" in a German setting. Fifteen significant digits keep binary rounding
// remainders out of the text: 0.1 + 0.2 gives 0,3.
QString zahlText(const QVariant& wert, int typ)
{
    QLocale gebiet;
    gebiet.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (typ) {
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
        return gebiet.toString(wert.toLongLong());
    default:
        return gebiet.toString(wert.toDouble(), 'g', 15);
    }
}

// Pairs a picture column of the data with the name it has in the report.
struct GrafikFeld {
    QString Datenfeld;
    QString Reportname;
    int Feldtyp = Report::kTypBild;
};

// One run of ReportAusgeben with its working state.
class Reportlauf {
public:
    Reportlauf(IReportJob& job, dao::Recordset& datensaetze, int art, bool nurMarkierte, const QList<QVariant>& lesezeichen,
               bool designmodus, const QString& reportdatei, int ziel, const QString& reportfelder, QWidget* formular,
               const QString& unterdaten)
        : m_job(job), m_datensaetze(datensaetze), m_art(art), m_nurMarkierte(nurMarkierte), m_lesezeichen(lesezeichen),
          m_designmodus(designmodus), m_projekt(reportdatei), m_ziel(ziel), m_reportfelder(reportfelder),
          m_formular(formular), m_unterdaten(unterdaten)
    {
    }

    // ablauf may return early at several points; calling schliessen here makes the closing steps
    // follow each of these returns.
    void ausfuehren()
    {
        ablauf();
        schliessen();
    }

private:
    // Everything up to the closing steps; returning ends the run there.
    void ablauf();
    bool projektWaehlen();
    void zielEinstellen();
    void exportEinstellen();
    bool datensatzschleife();
    bool datensatzDrucken();
    bool detailzeilenDrucken();
    bool tabellenendeDrucken();
    void schliessen();
    void melden(int ergebnis);

    // Data steps.
    void grafikfelderVorbereiten();
    void unterdatenOeffnen();
    void definitionspass();
    void datenpassFuerSatz();
    void datenDefinieren();
    void felderDefinieren(dao::Recordset& rs, bool alsFelder);
    void grafikfelderDefinieren();
    void definieren(bool alsFeld, const QString& name, const QString& text, int typ);

    // Moving the print copy; a move that fails ends the records.
    void ersterDatensatz();
    void naechsterDatensatz();
    void zumLesezeichen();
    bool datensatzLesbar() const;
    bool amEnde() const;
    long long gesamtzahl() const { return m_gesamt; }
    // True once the job has gone past the last page of the chosen page range, which ends both
    // record loops.
    bool seitenbereichErreicht() { return m_job.getCurrentPage() > m_job.printGetOption(Report::kOptLetzteSeite); }

    IReportJob& m_job;
    // Like the job and the bookmarks this is only a reference, so the caller's objects must
    // outlive the run.
    dao::Recordset& m_datensaetze;
    const int m_art;
    const bool m_nurMarkierte;
    // Counts from 1: entry 0 is not used, and m_zaehler serves directly as the index.
    const QList<QVariant>& m_lesezeichen;
    const bool m_designmodus;
    // Filled by the file dialog when the caller gives no file.
    QString m_projekt;
    // Replaced by the user's choice when the options dialog is shown.
    int m_ziel;
    const QString m_reportfelder;
    QWidget* const m_formular;
    const QString m_unterdaten;

    QString m_titel;
    // Starts as true only for the list kind. With details it is switched back and forth to steer
    // datenDefinieren: on for detail rows as table fields, off for main record values as
    // variables.
    bool m_liste = false;
    bool m_mitDetails = false;
    // Off while sample values are defined, on from the record loop onwards.
    bool m_datenpass = false;
    std::shared_ptr<dao::Recordset> m_kopie;
    std::shared_ptr<dao::Recordset> m_details;
    QList<GrafikFeld> m_grafikfelder;
    int m_ergebnis = Report::kOk;
    int m_gemeldet = Report::kOk;   // the result the run has shown a message for
    long long m_zaehler = 1;
    long long m_gesamt = 0;
    // Set when a move fails or the bookmarks run out; amEnde then reports the end whatever the
    // copy says.
    bool m_ende = false;
    QString m_fortschrittstext;
};

void Reportlauf::ablauf()
{
    m_titel = m_formular ? m_formular->windowTitle() : QString();
    // Qt keeps "[*]" in the title as the placeholder for its modified mark.
    m_titel.remove(QStringLiteral("[*]"));
    if (m_titel.isEmpty())
        m_titel = QStringLiteral("unbenannt");
    m_mitDetails = !m_unterdaten.isEmpty();
    if (!projektWaehlen())
        return;

    try {
        m_kopie = m_datensaetze.Clone();
    } catch (const DaoError&) {
        // Without a copy the run goes on, so the designer can still open; the record loop then
        // ends at once.
        m_kopie.reset();
    }
    if (!m_reportfelder.isEmpty())
        grafikfelderVorbereiten();
    // The names are defined before the job starts, so the designer branch below has them too.
    definitionspass();

    m_ergebnis = m_job.printWithBoxStart(m_art, m_projekt, Report::kDruckoptionen, 0, m_formular,
                                         gAnwendungsTitel + QStringLiteral(" Reportausgabe"));
    // A missing project file also leads to the designer instead of a print, and no record is
    // printed in either case.
    if (m_designmodus || m_ergebnis == Report::kProjektFehlt) {
        m_ergebnis = m_job.defineLayout(m_formular, m_titel, m_art, m_projekt);
        return;
    }

    if (m_ziel == Report::kZielFragen) {
        m_ergebnis = m_job.printOptionsDialogTitle(m_formular, QStringLiteral("Ausgabeeinstellungen"),
                                                   QStringLiteral("Datenquelle: ") + m_titel);
        if (m_ergebnis == Report::kAbbruch)
            return;
        // The user may have changed the destination in the dialog, and the copies, the export
        // settings and the preview all depend on it.
        m_ziel = m_job.printGetOption(Report::kOptZiel);
    } else {
        m_ergebnis = m_job.printSetOption(Report::kOptZiel, m_ziel);
    }
    zielEinstellen();

    if (!datensatzschleife())
        return;

    // The print copy is done with; a list closes its table with the footer.
    if (m_kopie) {
        try {
            m_kopie->Close();
        } catch (const DaoError&) {
        }
        m_kopie.reset();
    }
    // datenpassFuerSatz leaves m_liste off and only a second detail row turns it on again, so it
    // is set here to have the footer printed in any case.
    if (m_mitDetails)
        m_liste = true;
    if (m_liste && !tabellenendeDrucken())
        return;

    // An export that could not be written is told, as an error of the record loop is (once).
    const int ende = m_job.printEnd(0);
    if (ende < 0 && ende != Report::kAbbruch && ende != m_gemeldet)
        melden(ende);
    // The preview comes after printEnd and only when that succeeded; its files are deleted once
    // the display call returns.
    if (m_ziel == Report::kZielVorschau && ende >= 0) {
        QCoreApplication::processEvents();
        m_job.previewDisplay(m_projekt, QString(), m_formular);
        m_job.previewDeleteFiles(m_projekt, QString());
    }
}

// Has to run even when the project file is given, because it also sets m_liste, which
// definitionspass needs. Returns false only when the user cancels the file dialog.
bool Reportlauf::projektWaehlen()
{
    QString endung;
    switch (m_art) {
    case Report::kArtEtikett: endung = m_job.getOptionString(Report::kOptEndungEtikett); break;
    case Report::kArtListe:
        endung = m_job.getOptionString(Report::kOptEndungListe);
        m_liste = true;
        break;
    case Report::kArtKarte: endung = m_job.getOptionString(Report::kOptEndungKarte); break;
    default: break;
    }
    endung = BisNullzeichen(endung);
    if (!m_projekt.isEmpty())
        return true;
    // Goes into the dialog as a search pattern in the database's folder and comes back as the
    // chosen file.
    QString pfad = PfadVonDatei(gDatenbankPfad) + QStringLiteral("*.") + endung;
    const int ergebnis = m_job.selectFileDlgTitleEx(m_formular, QStringLiteral("Reportdatei wählen [") + m_titel + QLatin1Char(']'),
                                                    m_art + Report::kDateiNeuErlaubt, pfad);
    if (ergebnis == Report::kAbbruch)
        return false;
    m_projekt = pfad;
    return true;
}

void Reportlauf::zielEinstellen()
{
    if (m_ziel == Report::kZielDrucker) {
        const int kopien = ReportAusgabeParameter.Kopienzahl;
        if (kopien > 1) {
            m_ergebnis = m_job.printSetOption(Report::kOptKopien, kopien);
            // Whether several copies are possible is asked after setting the number; if they are
            // not, the option goes back to 1.
            if (m_job.printGetOption(Report::kOptKopienMoeglich) == 0)
                m_ergebnis = m_job.printSetOption(Report::kOptKopien, 1);
        }
    } else if (m_ziel == Report::kZielDatei) {
        exportEinstellen();
    }
}

void Reportlauf::exportEinstellen()
{
    const ReportParameter& p = ReportAusgabeParameter;
    const QString& format = p.ExportFormat;
    m_ergebnis = m_job.printSetOptionString(Report::kOptExportformat, format);
    const QString vorgabe = QStringLiteral("Reportausgabe");
    const auto eins = [](bool an) { return an ? QStringLiteral("1") : QStringLiteral("0"); };
    // The export is silent only when a file name is given. Subject and text fall back to
    // "Reportausgabe" only for a mail.
    const QList<QPair<const char*, QString>> schluessel = {
        {Report::kExportPfad, p.ExportPfad},
        {Report::kExportDatei, p.ExportDatei},
        {Report::kExportStill, eins(!p.ExportDatei.isEmpty())},
        {Report::kExportAlsMail, eins(p.MailSenden)},
        {Report::kMailDialog, eins(gEmailAusgabemitDialog)},
        {Report::kMailAn, p.MailAn},
        {Report::kMailBcc, QString()},
        {Report::kMailBetreff, p.MailBetreff.isEmpty() && p.MailSenden ? vorgabe : p.MailBetreff},
        {Report::kMailText, p.MailText.isEmpty() && p.MailSenden ? vorgabe : p.MailText},
    };
    for (const auto& [name, wert] : schluessel)
        m_ergebnis = m_job.xSetParameter(Report::kErweiterungExport, format, QString::fromLatin1(name), wert);
    // The record loop prints only while the result is kOk, so a rejected export setting must not
    // stay in m_ergebnis.
    m_ergebnis = Report::kOk;
}

// The record loop; false when the run was cancelled (straight to the closing steps).
bool Reportlauf::datensatzschleife()
{
    m_zaehler = 1;
    if (!m_nurMarkierte) {
        try {
            // Takes the same way out as a failed move: the handler below sets m_ende.
            if (!m_kopie)
                throw DaoError(3420, QString());
            if (!m_kopie->Eof() || !m_kopie->BOF()) {
                // A DAO recordset counts only the records visited so far, so the move to the end
                // is needed for the full count. An empty copy is left alone, since moving in it
                // would fail.
                m_kopie->MoveLast();
                m_gesamt = m_kopie->RecordCount();
                m_kopie->MoveFirst();
            }
        } catch (const DaoError&) {
            m_ende = true;
        }
    } else {
        // Entry 0 does not count: a list of four entries stands for three marked records.
        m_gesamt = std::max<long long>(0, m_lesezeichen.size() - 1);
        zumLesezeichen();
    }
    // From here on real values are defined, and only for names the project uses.
    m_datenpass = true;
    m_fortschrittstext = QStringLiteral("Datenquelle: ") + m_titel + QStringLiteral("\r\rAnzahl Datensätze: ") + QString::number(m_gesamt);

    while (!amEnde() && !seitenbereichErreicht()) {
        // A plain list prints once before its first rows. With details, datensatzDrucken makes
        // this call for each main record instead.
        if (m_liste && !m_mitDetails) {
            m_ergebnis = m_job.print();
            if (m_ergebnis == Report::kAbbruch)
                return false;
        }
        while (!amEnde() && m_ergebnis == Report::kOk && !seitenbereichErreicht()) {
            if (!datensatzDrucken())
                return false;
            // Counter and position move on only after success, so an error leaves both on the
            // record it belongs to.
            if (m_ergebnis == Report::kOk) {
                ++m_zaehler;
                if (!m_nurMarkierte)
                    naechsterDatensatz();
                else if (m_zaehler > m_gesamt)
                    break;
                else
                    zumLesezeichen();
            }
        }
        // After the last marked record the copy still stands on it and amEnde is false, so the
        // outer loop needs this exit of its own.
        if (m_nurMarkierte && m_zaehler > m_gesamt)
            break;
        // Ends the loop but still returns true, so that ablauf closes the table and ends the job.
        if (m_ergebnis < 0) {
            melden(m_ergebnis);
            break;
        }
    }
    return true;
}

void Reportlauf::melden(int ergebnis)
{
    m_gemeldet = ergebnis;
    MsgBox(Report::Meldung(ergebnis, m_job.fehlerGegenstand()), vbOKOnly, gAnwendungsTitel);
}

// One record of the print copy: its data, the progress and the print calls; false on a cancel.
bool Reportlauf::datensatzDrucken()
{
    // The values must be defined before any print call of this record, as those calls print what
    // was defined last.
    datenpassFuerSatz();
    // The progress box also reports a cancel by the user, which ends the run before this record is
    // printed.
    m_ergebnis = m_job.setBoxText(m_fortschrittstext, ReportProzent(m_zaehler, gesamtzahl()));
    if (m_ergebnis == Report::kAbbruch)
        return false;
    if (m_mitDetails) {
        do
            m_ergebnis = m_job.print();
        while (m_ergebnis == Report::kWiederholen);
        if (m_ergebnis == Report::kAbbruch)
            return false;
        return detailzeilenDrucken();
    }
    // kWiederholen from printFields means the row is still to be printed: print moves on and the
    // same row is tried again, without a move in the data. Labels and cards simply repeat print
    // until it no longer asks for it.
    do {
        if (m_liste) {
            m_ergebnis = m_job.printFields();
            while (m_ergebnis == Report::kWiederholen) {
                m_ergebnis = m_job.print();
                if (m_ergebnis == Report::kAbbruch)
                    break;
                m_ergebnis = m_job.printFields();
            }
        } else {
            m_ergebnis = m_job.print();
        }
    } while (m_ergebnis == Report::kWiederholen);
    return m_ergebnis != Report::kAbbruch;
}

// Prints the rows of m_details for the current main record. datenpassFuerSatz has already defined
// the first row, so each turn prints first and then moves on and defines the next one.
bool Reportlauf::detailzeilenDrucken()
{
    // The detail query could not be opened; the main record counts as printed and the run goes on.
    if (!m_details)
        return true;
    bool zeilen = false;
    try {
        zeilen = !m_details->Eof();
    } catch (const DaoError&) {
    }
    // A main record without detail rows, or whose rows cannot be read, still gets its table
    // footer.
    if (!zeilen)
        return tabellenendeDrucken();
    bool weiter = true;
    while (weiter && m_ergebnis == Report::kOk) {
        m_ergebnis = m_job.printFields();
        while (m_ergebnis == Report::kWiederholen) {
            m_ergebnis = m_job.print();
            if (m_ergebnis == Report::kAbbruch)
                return false;
            m_ergebnis = m_job.printFields();
        }
        if (m_ergebnis == Report::kAbbruch)
            return false;
        try {
            m_details->MoveNext();
            weiter = !m_details->Eof();
        } catch (const DaoError&) {
            // A move that fails ends the rows of this record only, not the run.
            weiter = false;
        }
        if (weiter) {
            // Makes datenDefinieren take its values from the detail row; datenpassFuerSatz had
            // left the flag off.
            m_liste = true;
            datenDefinieren();
        }
    }
    return true;
}

// The table footer; a footer that does not fit on the page goes on the next one. False on a
// cancel.
bool Reportlauf::tabellenendeDrucken()
{
    m_ergebnis = m_job.printFieldsEnd();
    while (m_ergebnis == Report::kWiederholen) {
        m_ergebnis = m_job.print();
        if (m_ergebnis == Report::kAbbruch)
            return false;
        m_ergebnis = m_job.printFieldsEnd();
    }
    return m_ergebnis != Report::kAbbruch;
}

void Reportlauf::schliessen()
{
    m_grafikfelder.clear();
    // Ends the job for runs that left ablauf early; after a complete run it is a second call.
    const int ende = m_job.printEnd(0);
    // A cancelled preview never reached the display in ablauf that deletes its files, so they are
    // removed here.
    if (m_ziel == Report::kZielVorschau && ende == Report::kAbbruch)
        m_job.previewDeleteFiles(m_projekt, QString());
    for (auto* rs : {&m_details, &m_kopie}) {
        // Either one may already be gone: ablauf releases the copy itself before the footer.
        if (*rs) {
            try {
                (*rs)->Close();
            } catch (const DaoError&) {
            }
            rs->reset();
        }
    }
    // These settings apply to one output only; left standing, they would carry recipient, text or
    // export file into the next one. Destination, report file and number of copies are kept.
    ReportParameter& p = ReportAusgabeParameter;
    p.MailSenden = false;
    p.TabelleEinbindenSichtbar = false;
    p.MailAn.clear();
    p.MailVorgabeAdresse.clear();
    p.MailBetreff.clear();
    p.MailText.clear();
    p.ExportFormat.clear();
    p.ExportDatei.clear();
    p.ExportPfad.clear();
    QCoreApplication::processEvents();
}

// ---- data -----------------------------------------------------------------------------------

void Reportlauf::grafikfelderVorbereiten()
{
    QStringList teile{QString()};
    TextZerlegen(m_reportfelder, QStringLiteral(";"), teile);
    // Entry 0 holds no field. "Foto,Bild1;Logo,Marke" gives two entries, the first reading column
    // Foto for the report name Bild1.
    for (qsizetype k = 1; k < teile.size(); ++k) {
        const QStringList paar = teile[k].split(QLatin1Char(','));
        GrafikFeld feld;
        feld.Datenfeld = paar.value(0).trimmed();
        feld.Reportname = paar.value(1).trimmed();
        m_grafikfelder.append(feld);
    }
}

// Opens the detail rows for the copy's current record. m_unterdaten holds main field, detail
// field, sort order and query, split at semicolons, so the query may not contain one inside, nor a
// WHERE of its own. "Nr;KundeNr;Datum;SELECT * FROM Auftrag" becomes SELECT * FROM Auftrag WHERE
// KundeNr = [Reportausgabe_Verknuepfungswert] ORDER BY Datum.
void Reportlauf::unterdatenOeffnen()
{
    if (m_details) {
        try {
            m_details->Close();
        } catch (const DaoError&) {
        }
        m_details.reset();
    }
    const QStringList teile = m_unterdaten.split(QLatin1Char(';'));
    const QString hauptfeld = teile.value(0).trimmed();
    const QString detailfeld = teile.value(1).trimmed();
    const QString sortierung = teile.value(2).trimmed();
    const QString abfrage = ohneAbschluss(teile.value(3));
    try {
        if (!m_kopie || !gDatenbank)
            return;
        const dao::Field& feld = m_kopie->GetFields()[hauptfeld];
        QVariant wert = feld.Value();
        // A Null text compares with the empty text; a Null number matches no row.
        if (istText(feld.Type()) && (IstNull(wert) || IstEmpty(wert)))
            wert = QString();
        QString sql = QStringLiteral("PARAMETERS [") + kVerknuepfung + QStringLiteral("] ") + parametertyp(feld.Type()) +
                      QStringLiteral(";\r\n") + abfrage + QStringLiteral(" WHERE ") + detailfeld + QStringLiteral(" = [") +
                      kVerknuepfung + QLatin1Char(']');
        if (!sortierung.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + sortierung;
        auto query = gDatenbank->CreateQueryDef(QString(), sql);
        // Binding the value as a parameter spares quoting texts and formatting dates or decimals
        // for SQL.
        query->GetParameters()[kVerknuepfung].SetValue(wert);
        m_details = query->OpenRecordset(dao::dbOpenDynaset, dao::dbReadOnly);
        if (!m_details->Eof())
            m_details->MoveFirst();
    } catch (const DaoError&) {
        // A failed query leaves no details, which detailzeilenDrucken takes as nothing to print.
        m_details.reset();
    }
}

void Reportlauf::definitionspass()
{
    if (m_mitDetails) {
        // The detail query's fields are those it has for the first record.
        try {
            if (m_kopie && !(m_kopie->Eof() && m_kopie->BOF()))
                m_kopie->MoveFirst();
        } catch (const DaoError&) {
        }
        unterdatenOeffnen();
        m_job.defineFieldStart();
        m_job.defineVariableStart();
        // Two passes with details: first the main record's columns as variables, then the detail
        // columns as table fields. Without details one pass suffices, and the report kind decides
        // between the two.
        m_liste = false;
        datenDefinieren();
        m_liste = true;
        datenDefinieren();
    } else {
        if (m_liste)
            m_job.defineFieldStart();
        else
            m_job.defineVariableStart();
        datenDefinieren();
    }
}

// With details the field pass comes first and the variable pass last, so m_liste is off when the
// main record is printed.
void Reportlauf::datenpassFuerSatz()
{
    if (m_mitDetails) {
        unterdatenOeffnen();
        m_liste = true;
        datenDefinieren();
        m_liste = false;
        datenDefinieren();
    } else {
        datenDefinieren();
    }
}

// Chooses the source by m_liste and m_mitDetails: detail rows are always fields, the copy's
// columns are fields in a plain list and variables otherwise. A source that is not open is passed
// over, while pictures and the date are still defined.
void Reportlauf::datenDefinieren()
{
    if (m_liste && m_mitDetails) {
        if (m_details)
            felderDefinieren(*m_details, true);
    } else if (m_kopie) {
        felderDefinieren(*m_kopie, m_liste);
    }
    grafikfelderDefinieren();
    m_job.defineVariable(QStringLiteral("Allgemeines.AusgabeReportDatum"), Report::Datumszahl(gStartzeit), Report::kTypDatum);
}

void Reportlauf::felderDefinieren(dao::Recordset& rs, bool alsFelder)
{
    try {
        // Without a current record there are no values; the sample values need none.
        if (m_datenpass && (rs.Eof() || rs.BOF()))
            return;
        const dao::Fields& felder = rs.GetFields();
        for (int i = 0; i < felder.Count(); ++i) {
            const dao::Field& feld = felder[i];
            // Type 0 marks columns that have no text form for the report, such as binary ones.
            const int typ = ReportFeldtyp(feld.Type());
            if (typ == 0)
                continue;
            // Caught for each field, so one unreadable value does not keep the remaining fields
            // from being defined.
            try {
                definieren(alsFelder, feld.Name(), ReportFeldtext(feld, m_datenpass), typ);
            } catch (const DaoError&) {
            }
        }
    } catch (const DaoError&) {
    }
}

void Reportlauf::grafikfelderDefinieren()
{
    // With details the pictures still come from the main record, so they are variables there.
    const bool alsFelder = !m_mitDetails && m_liste;
    for (const GrafikFeld& g : std::as_const(m_grafikfelder)) {
        if (!m_datenpass) {
            if (alsFelder)
                m_job.defineField(g.Reportname, g.Reportname, g.Feldtyp);
            else
                m_job.defineVariable(g.Reportname, g.Reportname, g.Feldtyp);
            continue;
        }
        // Spares reading and decoding pictures the project does not show.
        if ((alsFelder ? m_job.isFieldUsed(g.Reportname) : m_job.isVariableUsed(g.Reportname)) != 1)
            continue;
        // Stays a null image when the value is missing, unreadable or not binary. It is defined
        // all the same, so the previous record's picture does not remain.
        QImage bild;
        try {
            if (m_kopie && !m_kopie->Eof() && !m_kopie->BOF()) {
                const QVariant wert = m_kopie->GetFields()[g.Datenfeld].Value();
                if (wert.typeId() == QMetaType::QByteArray)
                    bild = QImage::fromData(wert.toByteArray());
            }
        } catch (const DaoError&) {
        }
        if (alsFelder)
            m_job.defineFieldHandle(g.Reportname, bild, g.Feldtyp);
        else
            m_job.defineVariableHandle(g.Reportname, bild, g.Feldtyp);
    }
}

// One definition: in the definition pass always, in the data pass only when the project uses
// the name.
void Reportlauf::definieren(bool alsFeld, const QString& name, const QString& text, int typ)
{
    if (m_datenpass && (alsFeld ? m_job.isFieldUsed(name) : m_job.isVariableUsed(name)) != 1)
        return;
    if (alsFeld)
        m_job.defineField(name, text, typ);
    else
        m_job.defineVariable(name, text, typ);
}

// ---- moving ---------------------------------------------------------------------------------

void Reportlauf::naechsterDatensatz()
{
    try {
        // Passes over records that are gone. Eof is tested first, because past the end there is no
        // record to read.
        do
            m_kopie->MoveNext();
        while (!m_kopie->Eof() && !datensatzLesbar());
    } catch (const DaoError&) {
        m_ende = true;
    }
}

// False when the current record of the print copy has gone (deleted since the window read it).
bool Reportlauf::datensatzLesbar() const
{
    try {
        // Reading one value makes the database fetch the record, which raises the error for a
        // deleted one. Without columns the record counts as readable.
        const dao::Fields& felder = m_kopie->GetFields();
        if (felder.Count() > 0)
            (void)felder[0].Value();
        return true;
    } catch (const DaoError&) {
        return false;
    }
}

// The marked record at the counter; bookmarks that find no record are passed over.
void Reportlauf::zumLesezeichen()
{
    // Skipped bookmarks raise the counter too: if the second of three is gone, the counter goes
    // from 2 to 3 and the third record is printed next. When none is left, m_ende is set.
    while (m_zaehler <= m_gesamt) {
        try {
            if (!m_kopie)
                break;
            m_kopie->SetBookmark(m_lesezeichen.value(qsizetype(m_zaehler)).toByteArray());
            if (datensatzLesbar())
                return;
            ++m_zaehler;
        } catch (const DaoError&) {
            ++m_zaehler;
        }
    }
    m_ende = true;
}

// An error while asking for the end counts as the end, so the loops cannot run on with a broken
// copy.
bool Reportlauf::amEnde() const
{
    if (m_ende || !m_kopie)
        return true;
    try {
        return m_kopie->Eof();
    } catch (const DaoError&) {
        return true;
    }
}

} // namespace

// The program's own job is opened on first use and then shared by later runs until the application
// ends.
IReportJob& Reportjob()
{
    if (gEingesetzterJob)
        return *gEingesetzterJob;
    if (!gEigenerJob) {
        gEigenerJob = new ReportJob;
        gEigenerJob->jobOpen(0);
        qAddPostRoutine(eigenenJobSchliessen);
    }
    return *gEigenerJob;
}

// The caller keeps ownership; nullptr switches back to the program's own job.
void ReportjobSetzen(IReportJob* job) { gEingesetzterJob = job; }

// Returns 0 for column types that are not passed to reports.
int ReportFeldtyp(int feldtyp)
{
    switch (feldtyp) {
    case dao::dbText:
    case dao::dbMemo: return Report::kTypText;
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbCurrency:
    case dao::dbSingle:
    case dao::dbDouble: return Report::kTypZahl;
    case dao::dbDate: return Report::kTypDatum;
    case dao::dbBoolean: return Report::kTypBoolesch;
    default: return 0;
    }
}

// In the sample pass the value is never read, so no current record is needed: texts show their
// column name, dates today's date. In the data pass reading the value may raise a DaoError, which
// felderDefinieren catches for each field.
QString ReportFeldtext(const dao::Field& feld, bool datenpass)
{
    const int typ = feld.Type();
    if (!datenpass) {
        switch (ReportFeldtyp(typ)) {
        case Report::kTypText: return feld.Name();
        case Report::kTypZahl: return Report::ZahlMuster();
        case Report::kTypDatum: return Report::Datumszahl(QDateTime(QDate::currentDate(), QTime(0, 0)));
        case Report::kTypBoolesch: return Report::BooleschMuster();
        default: return QString();
        }
    }
    const QVariant wert = feld.Value();
    const bool leer = IstNull(wert) || IstEmpty(wert);
    switch (ReportFeldtyp(typ)) {
    case Report::kTypText: {
        if (leer)
            return QString();
        QString text = wert.toString();
        // Memo line breaks are reduced to a single carriage return; plain text columns are passed
        // on unchanged.
        if (typ == dao::dbMemo)
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        return text;
    }
    case Report::kTypZahl: return leer ? QString() : zahlText(wert, typ);
    // An empty date has a replacement value of its own, while the other kinds give an empty text.
    case Report::kTypDatum: return leer ? Report::NullDatum() : Report::Datumszahl(alsZeitpunkt(wert));
    case Report::kTypBoolesch:
        if (leer)
            return QString();
        return wert.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    default: return QString();
    }
}

// Rounds to whole percent, so 2 of 3 gives 67. Exact halves go to the even number in the usual
// rounding mode: 1 of 8 is 12.5 and gives 12. An unknown or empty total gives 0 instead of a
// division by zero.
int ReportProzent(long long zaehler, long long gesamt)
{
    if (gesamt <= 0)
        return 0;
    return int(std::nearbyint(double(zaehler) * 100.0 / double(gesamt)));
}

// Lesezeichen is read only with NurMarkierte. The run works on the shared job and on
// ReportAusgabeParameter, so the caller has to fill in copies, mail and export settings before
// each call.
void ReportAusgeben(dao::Recordset& Datensaetze, int ReportArt, bool NurMarkierte, const QList<QVariant>& Lesezeichen,
                    bool Designmodus, const QString& Reportdatei, int Ausgabeziel, const QString& Reportfelder,
                    QWidget* Formular, const QString& Unterdaten)
{
    Reportlauf lauf(Reportjob(), Datensaetze, ReportArt, NurMarkierte, Lesezeichen, Designmodus, Reportdatei, Ausgabeziel,
                    Reportfelder, Formular, Unterdaten);
    lauf.ausfuehren();
}
