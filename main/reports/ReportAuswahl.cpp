/*
 * Lets the user pick a report project for a calling window and records how it is to be put out.
 * ReportAuswahlDialog empties the output fields of the shared ReportAusgabeParameter, fills the
 * dialog from the window's request and the stored settings, shows it, and then either takes the
 * choice over or, on cancelling, clears the export and mail fields. The window must set its
 * request, such as AlleArten and NeueReportArt, before the call, because filling the dialog reads
 * it. The stored settings are joined lists, so their parts pass through the encoding pair here,
 * and the order written must match the order read.
 */
#include "ReportAuswahl.h"

#include "DruckLL.h"
#include "ReportAusgabeParameter.h"

#include "C1Elastic.h"
#include "Eingabe.h"
#include "Einstellungen.h"
#include "Mh3dCheck.h"
#include "Oberflaeche.h"
#include "Ordner.h"
#include "TDBNumber.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QCheckBox>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace {
const QString kAbschnitt = QStringLiteral("Druckausgaben");
const QString kOhneBeschreibung = QStringLiteral("ohne Beschreibung");
// A character that can also occur in typed text, which is why the encoding turns it into %FF
// inside a part.
const QChar kMailTrenner(0x00FF);

QString lesen(const QString& schluessel, const QString& vorgabe = QString())
{
    return GetSetting(gAnwendungsTitel, kAbschnitt, schluessel, vorgabe);
}
void speichern(const QString& schluessel, const QString& wert) { SaveSetting(gAnwendungsTitel, kAbschnitt, schluessel, wert); }

// The endings are upper case with the dot. An empty result marks an unknown kind, and
// ReportEintraege then lists nothing for it.
QString endungVon(int art)
{
    switch (art) {
    case kReportEtikett: return QStringLiteral(".LBL");
    case kReportListe: return QStringLiteral(".LST");
    case kReportKarte: return QStringLiteral(".CRD");
    default: return QString();
    }
}

// The parts of a stored value split at `trenner`, decoded, exactly `anzahl` of them (index 0
// is the first).
QStringList teile(const QString& wert, const QString& trenner, int anzahl)
{
    // The split comes before the decoding, so an encoded separator inside a part does not divide
    // it. The parts are read from index 1, and missing ones become empty: "0,1" with seven wanted
    // gives "0", "1" and five empty strings, so callers can index without checking.
    QStringList roh;
    TextZerlegen(wert, trenner, roh);
    QStringList aus;
    for (int i = 1; i <= anzahl; ++i)
        aus << (i < roh.size() ? EinstellungsteilDekodieren(roh[i]) : QString());
    return aus;
}

// The leading number of a text ("." as the decimal point), 0 when there is none.
double fuehrendeZahl(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    // Takes digits and points as far as they run, so "3 Stück" gives 3. A run that is no number as
    // a whole, such as "1.2.3", gives 0.
    while (i < t.size() && (t[i].isDigit() || t[i] == u'.'))
        ++i;
    bool ok = false;
    const double z = t.left(i).toDouble(&ok);
    return ok ? z : 0;
}

QString erstesTeil(const QString& text, const char* trenner)
{
    const qsizetype p = text.indexOf(QLatin1String(trenner));
    return p < 0 ? text : text.left(p);
}
} // namespace

// The percent sign is encoded too, otherwise a typed "%2C" would come back as a comma. "a,b%"
// becomes "a%2Cb%25".
QString EinstellungsteilKodieren(const QString& teil)
{
    QString aus;
    aus.reserve(teil.size());
    for (const QChar c : teil) {
        if (c == u'%')
            aus += QStringLiteral("%25");
        else if (c == u',')
            aus += QStringLiteral("%2C");
        else if (c == kMailTrenner)
            aus += QStringLiteral("%FF");
        else
            aus += c;
    }
    return aus;
}

// One pass from left to right that does not look again at what it has decoded: "%252C" gives
// "%2C", not a comma. A percent sign that starts none of the three codes stays as it is, so a
// plain "50%" survives.
QString EinstellungsteilDekodieren(const QString& teil)
{
    QString aus;
    aus.reserve(teil.size());
    for (qsizetype i = 0; i < teil.size(); ++i) {
        const QStringView drei = QStringView(teil).mid(i, 3);
        if (drei.compare(u"%25", Qt::CaseInsensitive) == 0) {
            aus += u'%';
            // Together with the loop's own step this passes over the three characters of the code.
            i += 2;
        } else if (drei.compare(u"%2C", Qt::CaseInsensitive) == 0) {
            aus += u',';
            i += 2;
        } else if (drei.compare(u"%FF", Qt::CaseInsensitive) == 0) {
            aus += kMailTrenner;
            i += 2;
        } else {
            aus += teil[i];
        }
    }
    return aus;
}

// Looks for the key Text in the section [Description] of the project. A file that cannot be opened
// gives the same substitute text as one without a description, so the list still shows it.
QString ReportBeschreibung(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return kOhneBeschreibung;
    const QByteArray bytes = datei.readAll();
    // Projects are UTF-8 text; an older one in the Windows code page reads as that.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QStringDecoder(QStringDecoder::System)(bytes);
    // A mark left in front would hide the "[" of the first line, and a section starting there
    // would not be found.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The profile rules: sections and keys without regard to case, the first match counts,
    // the value trimmed and freed of one pair of quotes, at most 1023 characters.
    bool imAbschnitt = false;
    QString wert;
    bool gefunden = false;
    const QStringList zeilen = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& roh : zeilen) {
        const QString zeile = roh.trimmed();
        if (zeile.startsWith(u'[')) {
            const qsizetype ende = zeile.indexOf(u']');
            // A header without a closing bracket also ends the current section, because the flag
            // is set anew at each "[" line.
            imAbschnitt = ende > 0 && zeile.mid(1, ende - 1).trimmed().compare(u"Description", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!imAbschnitt || zeile.startsWith(u';'))
            continue;
        const qsizetype gleich = zeile.indexOf(u'=');
        if (gleich > 0 && zeile.left(gleich).trimmed().compare(u"Text", Qt::CaseInsensitive) == 0) {
            wert = zeile.mid(gleich + 1).trimmed();
            gefunden = true;
            // An empty first match ends the search too and leads to the substitute text.
            break;
        }
    }
    // The length test keeps a value made of a single quote character, which both starts and ends
    // with it.
    if (wert.size() >= 2 && ((wert.startsWith(u'"') && wert.endsWith(u'"')) || (wert.startsWith(u'\'') && wert.endsWith(u'\''))))
        wert = wert.mid(1, wert.size() - 2);
    wert = wert.left(1023);
    if (!gefunden || wert.isEmpty() || wert == QLatin1String("? (default)"))
        return kOhneBeschreibung;
    return wert;
}

// Lists, cards and labels follow one another in this order when all kinds are wanted, otherwise
// just neueArt is listed.
QStringList ReportEintraege(const QString& ordner, const QString& schluessel, bool alleArten, int neueArt)
{
    QList<int> arten;
    if (alleArten)
        arten = {kReportListe, kReportKarte, kReportEtikett};
    else if (!endungVon(neueArt).isEmpty())
        arten = {neueArt};
    QStringList eintraege;
    // Without this exit an empty folder would make QDir list the program's working directory.
    if (arten.isEmpty() || ordner.isEmpty())
        return eintraege;
    const QDir d(ordner);
    // By name within a kind, numbers by their value ("Kunden2" before "Kunden10").
    QStringList dateien = d.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    QCollator reihenfolge{QLocale(QLocale::German, QLocale::Germany)};
    reihenfolge.setNumericMode(true);
    reihenfolge.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(dateien.begin(), dateien.end(), reihenfolge);
    for (int art : std::as_const(arten)) {
        const QString endung = endungVon(art);
        for (const QString& name : dateien) {
            if (!name.startsWith(schluessel, Qt::CaseInsensitive) || !name.endsWith(endung, Qt::CaseInsensitive))
                continue;
            eintraege << name + QStringLiteral(" : ") + ReportBeschreibung(d.filePath(name));
        }
    }
    return eintraege;
}

// Cuts at the first colon, so colons in the description do no harm: "Kunden1.LST : Liste: kurz"
// gives "Kunden1.LST".
QString ReportdateiAusEintrag(const QString& eintrag) { return erstesTeil(eintrag, ":").trimmed(); }

// With "kunden1.lst" present, the key "Kunden" and the list kind give "Kunden2.LST". No file is
// created here, so the same name comes back until one exists.
QString FreierReportname(const QString& ordner, const QString& schluessel, int art)
{
    const QString endung = endungVon(art);
    // Counted on until a name is free: a name taken in any case would be opened as a new
    // report and saved over.
    for (long long n = 1;; ++n) {
        const QString name = schluessel + QString::number(n) + endung;
        if (DateiOhneGrossKleinFinden(ordner, name).isEmpty())
            return name;
    }
}

namespace {
// Steps 3 to 10: the dialog filled from the calling window's request and the stored choices.
void dialogFuellen(DruckLL& d, const QString& schluessel, const QString& ordner)
{
    ReportParameter& p = ReportAusgabeParameter;
    const QString titel = QStringLiteral("Reportdateien  (Dateimaske: ") + schluessel + QStringLiteral("*.)");
    d.VideoSoftElastic2->setCaption(titel);
    d.setWindowTitle(titel);
    const QString letzter = lesen(QStringLiteral("VorgabeRPT") + schluessel).toUpper();

    // Without AlleDatensaetze the option is preselected in any case; with it, just when the window
    // reports a selection.
    if (!p.AlleDatensaetze) {
        d.Option2[1]->setChecked(true);
    } else {
        d.Option2[1]->setText(QStringLiteral("Marki&erte Datens\u00e4tze"));
        if (p.AuswahlVorhanden)
            d.Option2[1]->setChecked(true);
    }
    d.MitTabelle->setVisible(p.TabelleEinbindenSichtbar);
    if (p.TabelleEinbindenSichtbar)
        d.MitTabelle->setChecked(true);

    d.List1->addItems(ReportEintraege(ordner, schluessel, p.AlleArten, p.NeueReportArt));
    if (d.List1->count() > 0) {
        // The first row stands in when the stored project is no longer listed. An entry begins
        // with its file name, so comparing the start in upper case is enough.
        int wahl = 0;
        if (!letzter.isEmpty())
            for (int i = 0; i < d.List1->count(); ++i)
                if (d.List1->item(i)->text().left(letzter.size()).toUpper() == letzter) {
                    wahl = i;
                    break;
                }
        d.List1->setCurrentRow(wahl);
    }

    // By index: target, copies, export file, mail address, subject, text, format. Subject and text
    // are taken from their own setting below, so 4 and 5 are not read here.
    const QStringList vorgaben = teile(lesen(QStringLiteral("VorgabeRPTEinstellungen") + schluessel, QStringLiteral("0,1")),
                                       QStringLiteral(","), 7);
    if (gReportausgabeZielSpeichern) {
        const double ziel = fuehrendeZahl(vorgaben[0]);
        // The range is checked before the value serves as an index. Within 0 to 4, rounding cannot
        // lead out of it.
        d.Art[ziel < 0 || ziel > 4 ? 0 : int(std::nearbyint(ziel))]->setChecked(true);
    }
    if (fuehrendeZahl(vorgaben[1]) > 1)
        d.Kopien->setValue(int(fuehrendeZahl(vorgaben[1])));
    d.Exportdatei->setText(vorgaben[2]);
    // An address given by the calling window goes before the stored one.
    d.EMailAdresse->setText(p.MailVorgabeAdresse.isEmpty() ? vorgaben[3] : p.MailVorgabeAdresse);
    for (int i = 0; i < 4; ++i)
        if (vorgaben[6] == DruckLL::Endung(i))
            d.DateiArt[i]->setChecked(true);

    const QStringList mail = teile(lesen(QStringLiteral("VorgabeRPTEmailEinstellungen") + schluessel), QString(kMailTrenner), 2);
    d.EMailBetreff->setText(mail[0]);
    d.EMailText->setText(mail[1]);
}

// Steps 13 to 18: the user's choice taken into the record and stored.
void auswahlUebernehmen(DruckLL& d, const QString& schluessel, const QString& ordner)
{
    ReportParameter& p = ReportAusgabeParameter;
    QString eintrag = d.Tag().trimmed();
    // 2 and above open the designer, and 3 also starts a new report. A tag that is no number
    // counts as 0.
    p.GedrueckteSchaltflaeche = qint16(d.ListenTag().toInt());
    if (p.GedrueckteSchaltflaeche >= 2)
        p.Designmodus = true;
    if (p.GedrueckteSchaltflaeche == 3) {
        p.ReportArt = p.NeueReportArt;
        // The colon gives the new name the form of a list entry, so the line that cuts the file
        // name out serves both cases.
        eintrag = FreierReportname(ordner, schluessel, p.NeueReportArt) + QStringLiteral(" :");
    }
    const QString datei = ReportdateiAusEintrag(eintrag);
    speichern(QStringLiteral("VorgabeRPT") + schluessel, datei);
    // No entry chosen: no file (the output then asks for one), never the folder alone.
    p.Reportdatei = datei.isEmpty() ? QString() : ordner + datei;
    // The chosen file's ending overrides the kind set before. With no file or another ending,
    // ReportArt keeps its value.
    const QString endung = datei.right(4).toUpper();
    if (endung == QLatin1String(".LST"))
        p.ReportArt = kReportListe;
    else if (endung == QLatin1String(".CRD"))
        p.ReportArt = kReportKarte;
    else if (endung == QLatin1String(".LBL"))
        p.ReportArt = kReportEtikett;

    const int kopien = d.Kopien->ValueIsNull() ? 1 : d.Kopien->Value().toInt();
    int dateiArt = -1;
    for (int i = 0; i < 4 && dateiArt < 0; ++i)
        if (d.DateiArt[i]->isChecked())
            dateiArt = i;
    // The dialog's index differs from the engine's destination: 0 is the preview here, but "ask"
    // for the engine. The index is what gets stored, since dialogFuellen selects the option with
    // it.
    switch (d.AusgabeZielRpt) {
    case 0: p.Ausgabeziel = kZielVorschau; break;
    case 1:
        p.Ausgabeziel = kZielDrucker;
        // For one copy, and for the other targets, the 1 set by ReportAuswahlDialog remains.
        if (kopien > 1)
            p.Kopienzahl = qint16(kopien);
        break;
    case 2: p.Ausgabeziel = kZielFax; break;
    case 3: {
        p.ExportFormat = DruckLL::Endung(dateiArt);
        QString export_ = d.Exportdatei->Text();
        // The tests for a folder part below look for "/" alone, so backslashes are turned first.
        export_.replace(QLatin1Char('\\'), QLatin1Char('/'));
        p.Ausgabeziel = kZielDatei;
        if (!export_.isEmpty() && !export_.contains(QLatin1Char('.') + p.ExportFormat, Qt::CaseInsensitive))
            export_ += QLatin1Char('.') + p.ExportFormat;
        p.ExportPfad = PfadVonDatei(export_, ordner);
        // An export without a folder of its own goes to the database folder.
        if (p.ExportPfad.isEmpty())
            p.ExportPfad = ordner;
        p.ExportDatei = export_.contains(QLatin1Char('/')) ? DateinameVonPfad(export_) : export_;
        if (d.EmailAusgabe->Value() == 1) {
            p.MailSenden = true;
            p.MailAn = d.EMailAdresse->Text();
            p.MailBetreff = d.EMailBetreff->Text();
            p.MailText = d.EMailText->Text();
        }
        break;
    }
    case 4: p.Ausgabeziel = kZielAbfragen; break;
    default: break;
    }

    // "Ask" is not remembered, so the settings of the last definite target stay in place.
    if (d.AusgabeZielRpt != 4) {
        // The order must match the indexes in dialogFuellen. An empty copy field is stored empty
        // and reads back as 0, which leaves the field alone. The format is empty unless a file was
        // the target, as it was cleared before the dialog.
        const QStringList werte = {QString::number(d.AusgabeZielRpt),
                                   d.Kopien->ValueIsNull() ? QString() : QString::number(kopien),
                                   d.Exportdatei->Text(),
                                   d.EMailAdresse->Text(),
                                   d.EMailBetreff->Text(),
                                   d.EMailText->Text(),
                                   p.ExportFormat};
        QStringList kodiert;
        // Encoded before joining, so a comma in a file name or mail text cannot shift the parts
        // after it.
        for (const QString& w : werte)
            kodiert << EinstellungsteilKodieren(w);
        speichern(QStringLiteral("VorgabeRPTEinstellungen") + schluessel, kodiert.join(QLatin1Char(',')));
        speichern(QStringLiteral("VorgabeRPTEmailEinstellungen") + schluessel,
                  EinstellungsteilKodieren(d.EMailBetreff->Text()) + kMailTrenner + EinstellungsteilKodieren(d.EMailText->Text()));
    }
}
} // namespace

void ReportAuswahlDialog(const QString& schluessel, bool& abgebrochen)
{
    ReportParameter& p = ReportAusgabeParameter;
    // Clears what an earlier run left. MailVorgabeAdresse and the request fields are left alone,
    // because dialogFuellen still needs them.
    p.Reportdatei.clear();
    p.GedrueckteSchaltflaeche = 0;
    p.Ausgabeziel = 0;
    p.Kopienzahl = 1;
    p.Designmodus = false;
    p.ExportDatei.clear();
    p.ExportFormat.clear();
    p.ExportPfad.clear();

    // An empty folder stays empty, which ReportEintraege takes as nothing to list.
    const QString ordner = gDatenbankOrdner.isEmpty() ? QString() : PfadMitBackslash(gDatenbankOrdner);
    DruckLL* d = DruckLL::Laden();
    dialogFuellen(*d, schluessel, ordner);
    d->ZeigenModal();
    abgebrochen = d->Druckabbruch;
    if (abgebrochen) {
        // The mail fields are not reset at the start, so a cancelled dialog must empty them here,
        // or they would carry over into the next call.
        p.ExportDatei.clear();
        p.ExportFormat.clear();
        p.ExportPfad.clear();
        p.MailAn.clear();
        p.MailBetreff.clear();
        p.MailText.clear();
        p.MailVorgabeAdresse.clear();
        p.MailSenden = false;
        p.TabelleEinbindenSichtbar = false;
    } else {
        // Must run before the dialog is unloaded, since it reads the controls.
        auswahlUebernehmen(*d, schluessel, ordner);
    }
    DruckLL::Entladen();
    DoEvents();
}
