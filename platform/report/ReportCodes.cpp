/*
 * Turns dates into the engine's number texts and back, and result codes into the German messages
 * shown to the user. Both date directions share one zero point and one rule for negative values,
 * so a date survives the round trip. The Null date goes through the same formatting as real dates
 * but lies far beyond the range the reader accepts. The functions keep no state and can be called
 * in any order.
 */
#include "ReportCodes.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace Report {

namespace {
// Day 0 of the date numbers; 1 January 1900 is therefore day 2.
const QDate kNullpunkt(1899, 12, 30);
constexpr double kNullDatumZahl = 1e100;
const QChar kCr(u'\r');
}

// The dialog's order differs from the destination codes, so the index must not be used as a code.
// Index 4 and any value outside the list mean asking the user.
int ZielAusDialogindex(int index)
{
    switch (index) {
    case 0: return kZielVorschau;
    case 1: return kZielDrucker;
    case 2: return kZielFax;
    case 3: return kZielDatei;
    default: return kZielFragen;
    }
}

QString Datumszahl(double tage)
{
    QString text = QString::number(tage, 'g', 15).toUpper();
    // The exponent has at least two digits ("1E+05"), as the engine writes it.
    const qsizetype e = text.indexOf(u'E');
    // "E", the sign and a single digit make three characters; the zero goes between sign and
    // digit, so "1E-5" becomes "1E-05".
    if (e >= 0 && text.size() - e == 3)
        text.insert(e + 2, u'0');
    if (tage >= 0)
        text.prepend(u' ');
    return text;
}

// Noon on 1 January 1900 gives " 2.5". For 29 December 1899, 06:00, the day count is -1 and the
// fraction 0.25 is subtracted, giving "-1.25".
QString Datumszahl(const QDateTime& zeitpunkt)
{
    const qint64 tage = kNullpunkt.daysTo(zeitpunkt.date());
    const double bruch = zeitpunkt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the zero point the fraction counts away from it, as the serial date does.
    return Datumszahl(tage >= 0 ? tage + bruch : tage - bruch);
}

QString NullDatum() { return Datumszahl(kNullDatumZahl); }

std::optional<QDateTime> DatumAusZahl(const QString& text)
{
    bool ok = false;
    const double zahl = text.trimmed().toDouble(&ok);
    // The limit of ten million days rejects the Null date's 1E+100 and infinities, and keeps the
    // later conversion to a whole day number in range.
    if (!ok || std::isnan(zahl) || std::abs(zahl) >= 1e7)
        return std::nullopt;
    // Whole days and fraction are separated by cutting towards zero, the counterpart of
    // Datumszahl: "-1.25" gives day -1 and 0.25 of a day, which is 29 December 1899, 06:00.
    // "-0.25" and "0.25" both give 06:00 on day 0.
    const double ganz = std::trunc(zahl);
    const double bruch = std::abs(zahl - ganz);
    const qint64 ms = std::llround(bruch * 86400000.0);
    QDateTime ergebnis(kNullpunkt.addDays(qint64(ganz)), QTime(0, 0));
    // A fraction just below 1 can round up to a full 86400000 ms; the cap holds it at the day's
    // last millisecond so that the date does not move on.
    return ergebnis.addMSecs(std::min<qint64>(ms, 86399999));
}

QString MeldungsKopf()
{
    // The two CRs leave an empty line between this header and the explanation that Meldung
    // appends.
    return QStringLiteral("Bei der Reportausgabe ist ein Problem entstanden!") + kCr + kCr;
}

QString MeldungsText(int ergebnis, const QString& gegenstand)
{
    QStringList zeilen;
    switch (ergebnis) {
    case kKeinListenobjekt:
        zeilen << QStringLiteral("Der Listen-Report enthält kein Listenobjekt und kann")
               << QStringLiteral("daher nicht ausgegeben werden. Bitte prüfen Sie den Report.");
        break;
    case kDateiDefekt:
        zeilen << QStringLiteral("Die Reportdatei ist defekt oder hat ein falsches Format.");
        break;
    case kDruckfehler:
        zeilen << QStringLiteral("Eventuell ist der Druckspooler voll oder es ist ein")
               << QStringLiteral("Papierstau aufgetreten oder ein allgemeiner Druckerfehler.");
        break;
    case kDruckerNichtErreichbar:
        zeilen << QStringLiteral("Der Drucker konnte nicht angesprochen werden.")
               << QStringLiteral("Sie sollten die Druckersteuerung überprüfen.");
        break;
    case kProjektfehler:
        zeilen << QStringLiteral("Sie sollten den Report im Designer aufrufen und auf")
               << QStringLiteral("eventuelle Fehler überprüfen. Eventuell enthält der")
               << QStringLiteral("Report Felder aus einer anderen Datenquelle oder ähnliches.");
        // The empty entry becomes a blank line before the cause once the lines are joined.
        if (!gegenstand.isEmpty())
            zeilen << QString() << QStringLiteral("Ursache: ") + gegenstand;
        break;
    case kExportFehler:
        if (gegenstand.isEmpty())
            zeilen << QStringLiteral("Die Exportdatei konnte nicht geschrieben werden.");
        else
            zeilen << QStringLiteral("Die Exportdatei \"%1\" konnte nicht geschrieben werden.").arg(gegenstand);
        zeilen << QStringLiteral("Bitte prüfen Sie den Ordner und den Dateinamen.");
        break;
    default:
        // Codes that are not errors land here too: kAbbruch would read "Der Fehler Nummer: -99 ist
        // aufgetreten!". A caller has to sort out cancel, repeat and success before asking for a
        // text.
        zeilen << QStringLiteral("Der Fehler Nummer: %1 ist aufgetreten!").arg(ergebnis);
    }
    return zeilen.join(kCr);
}

QString Meldung(int ergebnis, const QString& gegenstand) { return MeldungsKopf() + MeldungsText(ergebnis, gegenstand); }

} // namespace Report
