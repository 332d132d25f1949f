/*
 * Composes the definition text of a generated mask from a table's field list and classifies
 * element kinds by number. The header lines come first, then an element line a field while a
 * running position moves down, and the height line last, since the height is known only then. The
 * functions keep no state between calls.
 */
#include "Maskentext.h"
#include "Maskendatei.h"

#include "Dao.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString zeile(const QString& art, const QString& feld, const QString& beschriftung, int oben, int hoehe)
{
    return art + QStringLiteral(": 0;") + feld + QLatin1Char(';') + beschriftung + QStringLiteral(";2500;") +
           QString::number(oben) + QStringLiteral(";4000;") + QString::number(hoehe) + kCrLf;
}

} // namespace

QString StandardMaskenText(const QString& tabelle, const QList<StandardFeld>& felder, int zeilenhoehe)
{
    QString text = QStringLiteral("ZT-Maske: Standard-Maske ") + tabelle + kCrLf + QStringLiteral("Virtuell: 1") + kCrLf +
                   QStringLiteral("Bedienelemente: oben") + kCrLf + QStringLiteral("Feldbeschriftung: 0;-500;7") + kCrLf +
                   QStringLiteral("VideoleisteAnzeige: 1") + kCrLf + QStringLiteral("FunktionsleisteAnzeige: 1") + kCrLf +
                   QStringLiteral("SQL: SELECT * From ") + dao::QuoteName(tabelle) + kCrLf;
    // Top edge of the next element, 100 being the gap. With a row height of 300 a text field
    // stands at 100, a memo after it at 500 with height 900, and the next element at 1500.
    int oben = 100;
    for (const StandardFeld& f : felder) {
        switch (f.Typ) {
        case dao::dbMemo:
            text += zeile(QStringLiteral("EingabeTextMemo"), f.Name, f.Name + QLatin1Char(':'), oben, 3 * zeilenhoehe);
            oben += 3 * zeilenhoehe + 100;
            break;
        // Skipped without moving the position, so no gap is left.
        case dao::dbLongBinary:
            break;
        case dao::dbBoolean:
            text += zeile(QStringLiteral("EingabeCheckbox"), f.Name, f.Name, oben, zeilenhoehe);
            oben += zeilenhoehe + 100;
            break;
        default:
            text += zeile(QStringLiteral("EingabeText"), f.Name, f.Name + QLatin1Char(':'), oben, zeilenhoehe);
            oben += zeilenhoehe + 100;
            break;
        }
    }
    return text + QStringLiteral("Höhe: ") + QString::number(oben) + kCrLf;
}

int DurchgangDerArt(int typ) { return typ == AnzeigeOLE || typ == AnzeigeBild ? 2 : 1; }

bool FokusKandidat(int typ)
{
    switch (typ) {
    case EingabeText: case EingabeTextMemo: case EingabeGanzzahl: case EingabeZahl: case EingabeDatum:
    case EingabeCheckbox: case EingabeOptionbox: case EingabeCombobox: case EingabeTabelle: case AnzeigeOLE:
        return true;
    default:
        return false;
    }
}
