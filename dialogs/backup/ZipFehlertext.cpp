// The two tables of ZIP codes and their texts.
#include "ZipFehlertext.h"

#include "ZipLayer.h"

namespace {

// Turns a numeric ZIP code into the German message shown to the user. ZipFehlertext picks one of
// two switch tables by direction and archive window; a table function fills a Text and returns
// true, or returns false and leaves the wording to the ZIP layer. The Text also carries a flag
// that asks for the archive path after the message, and ZipFehlertext decides whether this window
// gets it. Nothing is kept between calls, so the result depends on the arguments alone.
struct Text {
    QString text;
    // False unless a table row sets it as the second value, so a row written with a text alone
    // never gets the path. The ZIP layer's fallback texts are built the same way and therefore
    // carry no path either.
    bool mitArchiv = false;
};

// Shared by codes 14 and 350 of the compression table and by the special case in ZipFehlertext, so
// the three places cannot drift apart in wording.
const QString kSchreibfehler = QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll.");

// Compression table. The result says whether the code is known; on false t is left untouched and
// the caller has to supply a text. The numbers do not mean the same as in entpackText: 9 is a
// cancelled run here but missing ZIP files there, so a row must not be copied across without
// checking it.
bool komprimierText(int code, Text& t)
{
    switch (code) {
    case 2: t = {QStringLiteral("Unerwartetes Ende der Zip-Datei")}; return true;
    case 3: t = {QStringLiteral("Ein generierter Fehler Im Zipformat wurde festgestellt. Die Bearbeitung könnte trotzdem erfolgreich gewesen sein.")}; return true;
    case 4: t = {QStringLiteral("Speicherbereiche konnten nicht initialisiert werden")}; return true;
    case 5: t = {QStringLiteral("Ein schwerwiegender Fehler im Zipformat wurde festgestellt. Die Bearbeitung könnte evtl. fehlerhaft sein.")}; return true;
    case 7: t = {QStringLiteral("Ungültiges Kommentarformat")}; return true;
    case 8: t = {QStringLiteral("Test fehlgeschlagen oder Speicher reicht nicht aus")}; return true;
    // Two codes on one row share a text here. The extraction table treats 9 and 347 as different
    // cases, so this pairing holds for compression alone.
    case 9: case 347: t = {QStringLiteral("Bearbeitung wurde abgebrochen")}; return true;
    case 10: case 367: t = {QStringLiteral("Fehler bei der Benutzung einer temporären Datei")}; return true;
    case 11: case 348: t = {QStringLiteral("Lese- oder Positionierungsfehler")}; return true;
    case 13: t = {QStringLiteral("Fehlende oder leere Zipdatei")}; return true;
    case 14: t = {kSchreibfehler}; return true;
    // The longer form of the write error: the shared sentence, a lone carriage return, then the
    // hint about the drive setting. ZipFehlertext replaces it with the bare sentence for the
    // variant ZipSicherung.
    case 350: t = {kSchreibfehler + u'\r' + QStringLiteral("Wenn der Datenträger kein Diskettenlaufwerk ist, stellen Sie dieses bitte als Sicherungslaufwerk ein.")}; return true;
    case 15: case 349: t = {QStringLiteral("Fehler beim Erzeugen einer Datei")}; return true;
    case 18: t = {QStringLiteral("Eine Datei konnte nicht zum Lesen geöffnet werden")}; return true;
    case 100: t = {QStringLiteral("Das Zielverzeichnis existiert nicht")}; return true;
    case 102: t = {QStringLiteral("Der temporäre Pfad existiert nicht")}; return true;
    case 103: t = {QStringLiteral("Das Verzeichnis der Zipdatei existiert nicht")}; return true;
    case 107: t = {QStringLiteral("SaxZipSpan.dll konnte nicht geladen werden")}; return true;
    case 203: case 346: t = {QStringLiteral("Nicht genügend Hauptspeicher")}; return true;
    case 264: t = {QStringLiteral("Fehlerhafte Daten am Ende der Zipdatei")}; return true;
    case 341: t = {QStringLiteral("Eingabedatei existiert nicht")}; return true;
    case 342: t = {QStringLiteral("Die Zipdatei konnte nicht geöffnet werden"), true}; return true;
    case 343: t = {QStringLiteral("Das angegebene Laufwerk ist ungültig")}; return true;
    case 344: t = {QStringLiteral("Das angegebene Laufwerk ist nicht definiert")}; return true;
    case 345: t = {QStringLiteral("Datenträgerbezeichnung konnte nicht eingestellt werden")}; return true;
    case 362: case 363: t = {QStringLiteral("Fehler beim Lesen des Kommentars")}; return true;
    case 372: t = {QStringLiteral("Auf dem Datenträger ist nicht genügend Speicher frei")}; return true;
    case 373: t = {QStringLiteral("Bitte die letzte Diskette des Ziparchivs einlegen")}; return true;
    case 376: t = {QStringLiteral("Die Datei ist keine gültige Zipdatei"), true}; return true;
    case 377: t = {QStringLiteral("Dies ist die erste Diskette, bitte die letzte Diskette einlegen")}; return true;
    default: return false;
    }
}

// Extraction table, with the same contract as komprimierText: true with t filled, false with t
// untouched. Code 1 has a row here, a finished run with warnings, while the compression table has
// none and leaves it to the ZIP layer. Rows 9, 99, 342 and 376 ask for the archive path.
bool entpackText(int code, Text& t)
{
    switch (code) {
    case 1: t = {QStringLiteral("Warnhinweise wurden festgestellt, aber die Bearbeitung wurde erfolgreich abgeschlossen.")}; return true;
    case 2: t = {QStringLiteral("Ein generierter Fehler Im Zipformat wurde festgestellt. Die Bearbeitung könnte trotzdem erfolgreich gewesen sein.")}; return true;
    case 3: t = {QStringLiteral("Ein schwerwiegender Fehler im Zipformat wurde festgestellt. Die Bearbeitung könnte evtl. fehlerhaft sein.")}; return true;
    case 4: t = {QStringLiteral("Speicherbereiche konnten nicht initialisiert werden")}; return true;
    case 9: t = {QStringLiteral("Die angegebenen Zipdateien wurden nicht gefunden"), true}; return true;
    case 11: t = {QStringLiteral("Keine passenden Dateien gefunden")}; return true;
    case 50: t = {QStringLiteral("Der Datenträger ist voll")}; return true;
    case 80: t = {QStringLiteral("Das Entpacken wurde abgebrochen")}; return true;
    case 99: t = {QStringLiteral("Die Zipdatei ist nicht festgelegt oder existiert nicht"), true}; return true;
    case 104: t = {QStringLiteral("Fehler beim Schreiben eines Multi-Disk-Archivs")}; return true;
    case 105: t = {QStringLiteral("Speicherfehler beim Schreiben eines Multi-Disk-Archivs")}; return true;
    case 107: t = {QStringLiteral("SaxZipSpan.dll konnte nicht geladen werden")}; return true;
    case 203: case 346: t = {QStringLiteral("Nicht genügend Hauptspeicher")}; return true;
    case 264: t = {QStringLiteral("Fehlerhafte Daten am Ende der Zipdatei")}; return true;
    case 341: t = {QStringLiteral("Eingabedatei existiert nicht")}; return true;
    case 342: t = {QStringLiteral("Die Zipdatei konnte nicht geöffnet werden"), true}; return true;
    case 343: t = {QStringLiteral("Das angegebene Laufwerk ist ungültig")}; return true;
    case 344: t = {QStringLiteral("Das angegebene Laufwerk ist nicht definiert")}; return true;
    case 345: t = {QStringLiteral("Datenträgerbezeichnung konnte nicht eingestellt werden")}; return true;
    case 347: t = {QStringLiteral("Bearbeitung wurde abgebrochen")}; return true;
    case 348: t = {QStringLiteral("Lese- oder Positionierungsfehler")}; return true;
    case 349: t = {QStringLiteral("Fehler beim Erzeugen einer Datei")}; return true;
    case 350: t = {QStringLiteral("Schreibfehler in Ausgabedatei")}; return true;
    case 367: t = {QStringLiteral("Temporäre Datei konnte nicht erzeugt werden")}; return true;
    case 372: t = {QStringLiteral("Auf dem Datenträger ist nicht genügend Speicher frei")}; return true;
    case 373: t = {QStringLiteral("Bitte die letzte Diskette des Ziparchivs einlegen")}; return true;
    case 376: t = {QStringLiteral("Die Datei ist keine gültige Zipdatei"), true}; return true;
    case 377: t = {QStringLiteral("Dies ist die erste Diskette, bitte die letzte Diskette einlegen")}; return true;
    default: return false;
    }
}

}  // namespace

QString ZipFehlertext(ZipFehlertextVariante variante, int code, bool komprimieren, const QString& archivPfad)
{
    // Overrides the caller's direction before a table is chosen, so code 2 gives the format
    // warning of the extraction table for this variant even when komprimieren was passed as true.
    if (variante == ZipFehlertextVariante::WebUpdate)
        komprimieren = false;
    // Starts with an empty text and no archive note; one of the branches below then fills it, so
    // the result does not stay empty because of an unknown code.
    Text t;
    if (komprimieren) {
        if (!komprimierText(code, t))
            t = {datora::zip::ZipLayer::CompressErrorText(code)};
        else if (variante == ZipFehlertextVariante::ZipSicherung && code == 350)
            t = {kSchreibfehler};
    } else if (!entpackText(code, t)) {
        // Reached when the extraction table has no row, for example code 14, which only the
        // compression table knows.
        t = {datora::zip::ZipLayer::ExtractErrorText(code)};
    }
    // Code 342 with the path D:/S/X.ZIP gives the message, a line break and D:/S/X.ZIP. The path
    // is added as it was passed; an empty one would leave just the line break at the end.
    if (t.mitArchiv && variante != ZipFehlertextVariante::WebUpdate)
        t.text += QStringLiteral("\r\n") + archivPfad;
    return t.text;
}
