/*
 * Supplies the German title and explanation for each hinted input of the element dialog, looked up
 * by a number. Both functions use the same numbering and the same two ranges, 1 to 5 for
 * horizontal and 6 to 8 for vertical alignment, so a change of number has to be made in both. The
 * texts are fixed; only the display format at index 10 has two versions, chosen by the caller's
 * flag. A number outside 0 to 29 gives an empty string from both.
 */
#include "MaskenFeldHinweise.h"

#include <QStringList>

namespace {

// Each literal becomes one line, and an empty literal therefore a blank line between paragraphs.
// The bytes are decoded as UTF-8, so the umlauts come out right only if the compiler stores the
// literals in that encoding.
QString zeilen(std::initializer_list<const char*> z)
{
    QStringList l;
    for (const char* t : z)
        l.append(QString::fromUtf8(t));
    return l.join(QLatin1Char('\r'));
}

// These two texts are kept apart because several inputs share them: the horizontal one answers for
// five numbers, the vertical one for three.
const char* const kHorizontal[] = {"Hiermit wird die horizontale Ausrichtung am Bildschirm",
                                   "festgelegt. Zur Auswahl stehen: links, rechts oder zentriert."};
const char* const kVertikal[] = {"Hiermit wird die vertikale Ausrichtung am Bildschirm",
                                 "festgelegt. Zur Auswahl stehen: oben, unten oder zentriert."};

} // namespace

// The ranges are tested before the switch, which therefore needs no labels for 1 to 8. Some titles
// occur twice, "Anzeigeformat" at 10 and 13 and "Umrandung" at 11 and 23, so a title does not
// identify its input; the number does.
QString MaskenFeldHinweisTitel(int index)
{
    if (index >= 1 && index <= 5)
        return QStringLiteral("Horizontale Ausrichtung");
    if (index >= 6 && index <= 8)
        return QStringLiteral("Vertikale Ausrichtung");
    switch (index) {
    case 0: return QStringLiteral("Eingabeformat");
    case 9: return QStringLiteral("Spinanzeige");
    case 10: return QStringLiteral("Anzeigeformat");
    case 11: return QStringLiteral("Umrandung");
    case 12: return QStringLiteral("Textfarbe");
    case 13: return QStringLiteral("Anzeigeformat");
    case 14: return QStringLiteral("Schriftgröße");
    case 15: return QStringLiteral("Schriftstil");
    case 16: return QStringLiteral("Statischer Text");
    case 17: return QStringLiteral("Rechenformel");
    case 18: return QStringLiteral("Typ");
    case 19: return QStringLiteral("Datenfeld");
    case 20: return QStringLiteral("Beschriftung");
    case 21: return QStringLiteral("Hilfstext");
    case 22: return QStringLiteral("Tooltip");
    case 23: return QStringLiteral("Umrandung");
    case 24: return QStringLiteral("Verknüpfungsfeld");
    case 25: return QStringLiteral("Anzeigefeld");
    case 26: return QStringLiteral("SQL-Text");
    case 27: return QStringLiteral("Feld Haupttabelle");
    case 28: return QStringLiteral("Feld Untertabelle");
    case 29: return QStringLiteral("Sortierung");
    default: return QString();
    }
}

// The flag matters at index 10 alone; for other numbers it is ignored.
QString MaskenFeldHinweisText(int index, bool datum)
{
    if (index >= 1 && index <= 5)
        return zeilen({kHorizontal[0], kHorizontal[1]});
    if (index >= 6 && index <= 8)
        return zeilen({kVertikal[0], kVertikal[1]});
    switch (index) {
    case 0:
        // The pattern list is one string per line, and the doubled backslash is C++ escaping that
        // shows as a single one. The closing example mixes two of the listed signs, A for capital
        // letters and 9 for digits.
        return zeilen({"Das Eingabeformat legt die zugelassenen Zeichen fest", "und kann folgende, auch gemischte Werte haben:", "",
                       "A\tGroßbuchstaben A - Z (ohne Umlaute)", "a\tKleinbuchstaben a - z (ohne Umlaute)", "9\tZiffern 0 - 9",
                       "#\tZiffern und zugehörige Symbole (0-9, +-$%\\,.)", "@\tSymbole", "B\tBinäre Ziffern 0 oder 1",
                       "x\tHexadezimalzahlen 0 - 9, a - f", "", "Z.B.: A9 für Großbuchstaben und Ziffern"});
    case 9:
        return zeilen({"Die Spinanzeige legt fest, ob Eingabehilfen angezeigt werden sollen.",
                       "Das sind zum einen Pfeil oben und Pfeil unten und wahlweise zusätzlich",
                       "ein Button für eine separate Ausfüllhilfe (Rechner bei numerischen",
                       "Werten oder ein Kalender bei Datumswerten).", "",
                       "Falls eine Einstellung mit Fokus vorgenommen wird, erscheinen die",
                       "Spinanzeigen erst, wenn der Eingabefokus auf das Feld gesetzt wird."});
    case 10:
        // The date version returns from inside the branch, so without the flag control runs on to
        // the number version below. Its two examples show the same day, 1 January 2006, once as
        // 01.01.2006 and once as 1.1.06.
        if (datum)
            return zeilen({"Das Anzeigeformat steuert, wie der Datumswert am Bildschirm angezeigt werden",
                           "soll. Bei der Eingabe selbst, wird das Anzeigeformat nicht verwendet, sondern",
                           "nur für die reine Bildschirmanzeige.", "", "Folgende Zeichen können verwendet werden:",
                           "yy\tJahreszahl 2 Stellen mit führender Null", "yyyy\tJahreszahl 4 Stellen mit führender Null",
                           "mm\tMonatszahl 2 Stellen mit führender Null", "mmm\tMonatszahl als Monatskurzname mit 3 Buchstaben",
                           "mmmm\tMonatszahl als Monatsname voll ausgeschrieben", "dd\tTageszahl 2 Stellen mit führender Null",
                           "ddd\tTageszahl als Tageskurzname mit 3 Buchstaben", "dddd\tTageszahl als Tagesname voll ausgeschrieben", "",
                           "Beispiele:", "dd.mm.yyyy\tfür Tag, Monat und Jahr als kurzes Systemdatum 01.01.2006",
                           "d.m.yy\tfür eine kurze Datumsanzeige 1.1.06", "Weitere Hinweise und Beispiele finden Sie im Handbuch."});
        // In these patterns the point is the decimal sign and the comma groups thousands, the
        // reverse of German notation. "###,##0.00" thus stands for up to six digits before the
        // decimal sign and two behind it, with the zeros marking digits that are shown even when
        // the number has none there.
        return zeilen({"Das Anzeigeformat steuert, wie der numerische Wert am Bildschirm angezeigt werden",
                       "soll. Bei der Eingabe selbst, wird das Anzeigeformat nicht verwendet, sondern",
                       "nur für die reine Bildschirmanzeige. Fester Text kann eingefügt werden, um die", "Zahl besser zu erklären.", "",
                       "Folgende Zeichen können verwendet werden:", "#\tOptionales numerisches Zeichen", "0\tNumerisches Zeichen",
                       ".\tDezimalpunkt", ",\tTausendertrennzeichen", ";\tTrenner für verschiedene Formate (max. 4)", "", "Beispiele:",
                       "###,##0.00\tfür 6 Stellen vor dem Komma und 2 Nachkommastellen",
                       "### Punkte\tfür eine 3 Stellige Punktzahl, der feste Text ist Punkte.",
                       "Weitere Hinweise und Beispiele finden Sie im Handbuch."});
    case 11:
        return zeilen({"Die Umrandung legt fest, ob die Anzeige mit einer Umrandung erfolgen",
                       "soll. Folgende Einstellungen stehen zur Verfügung:", "Ohne, Einfach und Einfach mit abgerundeten Ecken."});
    case 12:
        return zeilen({"Die Textfarbe legt fest, ob die Anzeige mit einer anderen Farbe als",
                       "der Standardmaskenfarbe erfolgen soll. Folgende Farben stehen zur", "Verfügung: Schwarz, Rot, Blau oder Cyan."});
    case 13:
        // Standard, Currency, Long Date and Short Date are format names as Visual Basic knows
        // them, and the user types them in literally. They must stay English and keep their
        // spelling when the German text around them is edited.
        return zeilen({"Das Anzeigeformat kann den Anzeigetext speziell formatieren.",
                       "Der Anzeigetext wird dadurch nicht verändert sondern nur anders", "dargestellt. Hier einige Beispiele:", "",
                       "Standard\tNumerisch im Format der Systemsteuerung", "Currency\tWährungsformat im Format der Systemsteuerung",
                       "Long Date\tLanges Datumsformat aus der Systemsteuerung", "Short Date\tKurzes Datumsformat aus der Systemsteuerung",
                       ">\tTextanzeige in Großbuchstaben umwandeln", "<\tTextanzeige in Kleinbuchstaben umwandeln"});
    case 14:
        // The lower bound of 5 points is only told to the user here; nothing in this function
        // enforces it, so the text has to follow the input's range if that changes.
        return zeilen({"Die Schriftgröße für den Anzeigetext kann mit einer anderen Größe als der",
                       "Standardmaskengröße bzw. der eingestellten Fensterschriftgröße erfolgen.",
                       "Sie können hier Werte ab 5 Punkt einstellen."});
    case 15:
        // The list of five styles runs over two literals, hence the comma at the end of the third
        // one.
        return zeilen({"Der Schriftstil legt die Anzeigeform für die Anzeige fest. Die Schrift",
                       "kann in folgenden Formen angezeigt werden:", "Ohne, Hervortretend, Hervortretend mit Rahmen, Eingestanzt,",
                       "Eingestanzt mit Rahmen."});
    case 16:
        return zeilen({"Ein statischer Text ist ein fester Text, der immer als Anzeigetext",
                       "angezeigt werden soll. Hier könnte ein Hinweistext für andere", "Maskenelemente stehen oder ähnliches."});
    case 17:
        // Braces tell a field from the rest of the formula, as in {Preis} * {Menge}.
        return zeilen({"Eine Rechenformel kann Berechnungen durchführen und das Ergebnis als",
                       "Anzeigetext am Bildschirm darstellen. Hier kann auf die verfügbaren",
                       "Datenfelder zugegriffen werden. Zur Berechnung können die normalen",
                       "Rechenarten verwendet werden. Ein Datenfeld wird immer in geschweiften",
                       "Klammern eingesetzt. Weitere Hinweise finden Sie im Handbuch."});
    case 18:
        return zeilen({"Wählen Sie hier den Typ für das Maskenelement aus. Zur Auswahl stehen",
                       "diverse Typen für die Eingabe oder Anzeige von Werten."});
    case 19:
        return zeilen({"Wählen Sie hier das Datenfeld für das Maskenelement aus. Zur Auswahl stehen",
                       "die in der Datenquelle vorhandenen Datenfelder. Je nach Datentyp bzw. Typ",
                       "des Maskenelements kann ein dazu passendes Feld gewählt werden.",
                       "Für ein Datumsfeld kann z.b. EingabeDatum als Typ eingestellt werden."});
    case 20:
        // Where the caption stands is not set per element, so the hint sends the user to the
        // settings of the whole mask.
        return zeilen({"Die Beschriftung dient zur Erläuterung der jeweiligen Anzeige bzw. Eingabe.",
                       "Die Position des Textes wird über die allgemeinen Maskeneinstellungen",
                       "Zentral für alle Maskenelemente festgelegt."});
    case 21:
        // This hint and the next differ in their trigger: the help text belongs to the element
        // being active, the tooltip to the mouse resting over it.
        return zeilen({"Der Hilfstext wird bei Aktivierung des Maskenelements in der Statuszeile", "unten am Bildschirm angezeigt."});
    case 22:
        return zeilen({"Der Tooltiptext wird bei Bewegung des Mauszeigers über das Maskenelement", "am Bildschirm angezeigt."});
    case 23:
        return zeilen({"Die Umrandung legt fest, ob die Anzeige mit einer Umrandung erfolgen",
                       "soll bzw. mit einem besonderen Stil. Diverse Einstellungen stehen zur", "Verfügung."});
    case 24:
        // Link field and display field belong together: the first names the column whose value is
        // written to the main record and is required, the second only the column shown. With the
        // second left out the first is shown as well.
        return zeilen({"Wählen Sie hier das Datenfeld für die Verknüpfung aus. Der Inhalt dieser Spalte",
                       "wird in die Hauptdaten in das gewählte Datenfeld geschrieben.",
                       "Es muss zwingend ein Verknüpfungsfeld definiert werden."});
    case 25:
        return zeilen({"Wählen Sie hier das Datenfeld für die Anzeige aus. Der Inhalt dieser Spalte",
                       "wird am Bildschirm angezeigt. Das muss nicht zwangsläufig das Verknüpfungsfeld",
                       "sein, was aber verwendet wird, falls kein Anzeigefeld gewählt wird."});
    case 26:
        // An SQL command and fixed input values exclude each other, which this text is there to
        // explain.
        return zeilen({"SQL-Befehl für den Aufbau einer Datenquelle aus anderen Tabellen. Falls ein",
                       "SQL-Befehl eingegeben wird, sind keine festen Eingabewerte möglich, da die",
                       "Werte in dem Fall aus der Datenbank generiert werden."});
    case 27:
        // Main and sub table field form one pair and their hints should be changed together. If
        // the main field holds 7, the table shows the rows whose sub table field is 7 too.
        return zeilen({"Wählen Sie hier das Datenfeld für die Verknüpfung mit den einzelnen Zeilen der",
                       "Untertabelle aus. Über dieses Feld werden die Werte in der Tabelle ermittelt und",
                       "angezeigt. Der Feldinhalt aus Feld Haupttabelle wird als Suchbegriff für das",
                       "Feld Untertabelle verwendet (1:n-Relation)."});
    case 28:
        return zeilen({"Wählen Sie hier das Datenfeld für die Verknüpfung mit dem Hauptdatensatz aus.",
                       "Der Feldinhalt aus diesem Feld wird mit dem Inhalt Feld Haupttabelle verglichen",
                       "und bei Übereinstimmung als Zeile in der Tabelle dargestellt."});
    case 29:
        // The sort text is added to the SQL command, so a command that already ends in a sort
        // clause would carry two. The user enters just field names with ASC or DESC, for example
        // "Name ASC, Datum DESC".
        return zeilen({"Hier können Sie eine Sortierung für die Untertabelle einstellen. Sie geben dazu ein",
                       "oder mehrere Feldnamen und eventuell ASC (für Aufsteigend) bzw. DESC (für absteigend)",
                       "ein. Die Sortierung wird dem SQL-Befehl hinzugefügt. Daher sollte im SQL-Befehl",
                       "keine Sortierung enthalten sein."});
    default:
        // An unknown number gives an empty text, matching the empty title; a new hint needs a case
        // in both functions.
        return QString();
    }
}
