// The one table of Jet error numbers and their German texts, for the engine and for Jet SQL,
// and the mapping of SQLite's conditions onto them. SQLite's own (English) message never
// becomes a description.
#include "JetSql.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace jetsql {

namespace {
// Turns an error number, or a failed SQLite call, into a DaoError with a German text. The table
// below holds the texts; errorText looks one up and formatArgs fills in its placeholders, and
// makeError wraps the result. errorFromSqlite starts from the connection's last error, picks a
// number by message, extended code and primary code in that order, and mostly ends in makeError.
// These functions return the error and leave the throwing to the caller.
struct ErrorEntry {
    int number;
    const char* text;
};

// The search takes the first entry with a number, so a number may stand here only once. The texts
// are read as UTF-8 and may use %1 to %4, the range that formatArgs handles.
const ErrorEntry kErrors[] = {
    {5, "Ungültiger Prozeduraufruf oder ungültiges Argument."},
    {6, "Überlauf."},
    {7, "Nicht genügend Arbeitsspeicher."},
    {11, "Division durch Null."},
    {3000, "Die Datenbank meldet einen unerwarteten Fehler{ (SQLite-Fehler %1)}."},
    {3001, "Ungültiges Argument."},
    {3010, "Die Tabelle '%1' ist bereits vorhanden."},
    {3012, "Das Objekt '%1' ist bereits vorhanden."},
    {3020, "Update oder CancelUpdate ohne AddNew oder Edit."},
    {3021, "Kein aktueller Datensatz."},
    {3022, "Die Änderungen wurden nicht durchgeführt, weil sie zu doppelten Werten in einem Index, Primärschlüssel oder einer Beziehung führen würden."},
    {3024, "Die Datei '%1' wurde nicht gefunden."},
    {3026, "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."},
    {3027, "Die Datenbank oder das Objekt ist schreibgeschützt."},
    {3031, "Kein gültiges Kennwort."},
    {3034, "Es wurde versucht, eine Transaktion abzuschließen oder zurückzusetzen, ohne sie vorher zu beginnen."},
    {3043, "Fehler beim Zugriff auf den Datenträger."},
    {3044, "Der Pfad '%1' ist nicht zulässig."},
    {3045, "Die Datei '%1' wird bereits verwendet."},
    {3049, "Die Datenbank '%1' kann nicht geöffnet werden. Sie ist beschädigt oder keine Datenbank dieses Programms."},
    {3051, "Die Datei '%1' kann nicht geöffnet werden; sie ist schreibgeschützt oder Ihnen fehlt die Berechtigung."},
    {3058, "Ein Index oder Primärschlüssel kann keinen Nullwert enthalten."},
    {3059, "Der Vorgang wurde abgebrochen."},
    {3061, "Zu wenige Parameter.{ Erwartet: %1.}"},
    {3065, "Eine Auswahlabfrage kann nicht ausgeführt werden."},
    {3073, "Die Operation braucht eine aktualisierbare Abfrage."},
    {3075, "Syntaxfehler (fehlender Operator) im Abfrageausdruck '%1'."},
    {3077, "Syntaxfehler im Ausdruck."},
    {3078, "Die Tabelle oder Abfrage '%1' wurde nicht gefunden. Prüfen Sie, ob es sie gibt und ob ihr Name richtig geschrieben ist."},
    {3079, "Das Feld '%1' kann zu mehr als einer Tabelle der FROM-Klausel gehören."},
    {3085, "Die Funktion '%1' im Ausdruck ist nicht bekannt."},
    {3093, "Die ORDER BY-Klausel widerspricht DISTINCT."},
    {3096, "Eine Aggregatfunktion ist hier nicht zulässig{ (%1)}."},
    {3122, "Der Ausdruck '%1' gehört weder zu einer Aggregatfunktion noch zur GROUP BY-Klausel."},
    {3125, "Der Name '%1' ist nicht zulässig."},
    {3127, "Die INSERT INTO-Anweisung enthält den unbekannten Feldnamen '%1'."},
    {3128, "Geben Sie die Tabelle an, aus der die Datensätze gelöscht werden sollen."},
    {3129, "Ungültige SQL-Anweisung; erwartet wird DELETE, INSERT, PROCEDURE, SELECT oder UPDATE."},
    {3131, "Syntaxfehler in der FROM-Klausel."},
    {3134, "Syntaxfehler in der INSERT INTO-Anweisung."},
    {3135, "Syntaxfehler in der JOIN-Operation."},
    {3138, "Syntaxfehler in der ORDER BY-Klausel."},
    {3141, "Die SELECT-Anweisung enthält ein reserviertes Wort, einen falsch geschriebenen oder fehlenden Namen oder falsche Satzzeichen."},
    {3142, "Zeichen hinter dem Ende der SQL-Anweisung gefunden."},
    {3144, "Syntaxfehler in der UPDATE-Anweisung."},
    {3159, "Kein gültiges Lesezeichen."},
    {3163, "Das Feld '%1' ist zu klein für die Datenmenge, die Sie hinzufügen wollten."},
    {3164, "Das Feld '%1' kann nicht aktualisiert werden."},
    {3167, "Der Datensatz ist gelöscht."},
    {3170, "Installierbares ISAM nicht gefunden: Tabellen und Datenbanken anderer Formate sind über diese Verbindung noch nicht verfügbar."},
    {3173, "Für das Feld der Mastertabelle wurde kein eindeutiger Index gefunden."},
    {3191, "Das Feld '%1' ist mehrfach definiert."},
    {3197, "Die Daten wurden geändert, seit sie gelesen wurden: ein anderer Benutzer oder Vorgang hat den Datensatz inzwischen gespeichert. Es wurde nichts gespeichert; der Datensatz wird mit den gespeicherten Werten neu angezeigt."},
    {3200, "Der Datensatz kann nicht gelöscht oder geändert werden, da die Tabelle '%1' in Beziehung stehende Datensätze enthält."},
    {3201, "Sie können keinen Datensatz hinzufügen oder ändern, da ein in Beziehung stehender Datensatz in der Tabelle '%1' erforderlich ist."},
    {3204, "Die Datenbank '%1' ist bereits vorhanden."},
    {3211, "Die Tabelle '%1' kann nicht gesperrt werden; sie wird gerade verwendet."},
    {3218, "Die Aktualisierung ist nicht möglich; die Daten sind gerade gesperrt."},
    {3219, "Unzulässige Operation."},
    {3251, "Dieser Vorgang wird für diesen Objekttyp nicht unterstützt."},
    {3259, "Unzulässiger Felddatentyp."},
    {3260, "Die Aktualisierung ist nicht möglich; die Datei wird von einem anderen Programm verwendet."},
    {3264, "Keine Felder definiert – Die Tabelle '%1' kann nicht angefügt werden."},
    {3265, "Das Element '%1' wurde in dieser Auflistung nicht gefunden."},
    {3270, "Die Eigenschaft '%1' wurde nicht gefunden."},
    {3280, "Das Feld '%1' kann nicht gelöscht werden, weil es Teil eines Indexes ist."},
    {3281, "Das Feld ist Teil einer Beziehung."},
    {3283, "Der Primärschlüssel ist bereits vorhanden."},
    {3284, "Der Index '%1' ist bereits vorhanden."},
    {3303, "Das Feld oder die Tabelle '%1' ist Teil einer Beziehung und kann nicht gelöscht oder geändert werden."},
    {3306, "Die Unterabfrage darf höchstens ein Feld liefern."},
    {3307, "Die Anzahl der Spalten in den Teilen der Union-Abfrage stimmt nicht überein."},
    {3314, "Das Feld '%1' kann keinen Nullwert enthalten, weil seine Eigenschaft 'Eingabe erforderlich' auf 'Ja' gesetzt ist."},
    {3315, "Das Feld '%1' darf keine leere Zeichenfolge sein."},
    {3316, "Die Gültigkeitsregel '%1' der Tabelle '%2' verhindert diese Werte."},
    {3317, "Die Gültigkeitsregel '%1' für das Feld '%2' verhindert einen oder mehrere Werte."},
    {3319, "Syntaxfehler in der Union-Abfrage."},
    {3326, "Diese Datensatzgruppe kann nicht aktualisiert werden."},
    {3343, "Das Datenbankformat von '%1' wird nicht erkannt."},
    {3346, "Die Anzahl der Abfragewerte und die Anzahl der Zielfelder stimmen nicht überein."},
    {3349, "Numerischer Feldüberlauf."},
    {3360, "Die Abfrage ist zu komplex."},
    {3367, "Das Objekt '%1' ist bereits in der Auflistung vorhanden."},
    {3368, "Eine Beziehung muss aus gleich vielen Feldern gleichen Datentyps bestehen."},
    {3420, "Das Objekt ist ungültig oder nicht mehr festgelegt."},
    {3421, "Datentypkonvertierungsfehler{ im Feld '%1'}."},
    {3426, "Die Aktion wurde abgebrochen; die Änderungen wurden zurückgenommen."},
    {3464, "Datentypenkonflikt im Kriterienausdruck."},
    {3467, "Das Element wurde in der Auflistung nicht gefunden."},
};

// %1.. are filled in; a placeholder without a value (missing or empty) goes with its quotes,
// so no message names an empty object ("Die Tabelle ''"), and a part in braces that holds it
// goes whole ("Datentypkonvertierungsfehler{ im Feld '%1'}.").
QString formatArgs(QString text, const QStringList& args)
{
    // The braces are resolved before any value is filled in, so a brace inside a value, such as a
    // table name, is never taken for an optional part.
    for (qsizetype open = text.indexOf(QLatin1Char('{')); open >= 0; open = text.indexOf(QLatin1Char('{'), open)) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            break;
        const QString part = text.mid(open + 1, close - open - 1);
        bool filled = true;
        // An optional part stays only if every placeholder in it has a value. QStringList::value
        // gives an empty string beyond the end of the list, so missing and empty arguments are
        // treated alike.
        for (int i = 1; i <= 4; ++i)
            if (part.contains(QLatin1Char('%') + QString::number(i)) && args.value(i - 1).isEmpty())
                filled = false;
        text.replace(open, close - open + 1, filled ? part : QString());
        // A part that was kept is skipped. After a removal the following text has moved up to this
        // position, so the search goes on from the same place.
        open += filled ? part.size() : 0;
    }
    for (int i = 1; i <= 4; ++i) {
        const QString mark = QLatin1Char('%') + QString::number(i);
        const QString value = args.value(i - 1);
        if (value.isEmpty()) {
            // The space before the quote goes as well: "Das Feld '%1' ist zu klein" becomes "Das
            // Feld ist zu klein", without a double space. A placeholder without quotes is removed
            // by the next line.
            text.replace(QLatin1String(" '") + mark + QLatin1Char('\''), QString());
            text.replace(mark, QString());
        } else {
            text.replace(mark, value);
        }
    }
    return text;
}
} // namespace

// Lists the numbers in table order, for callers that need to know which errors have a text.
QList<int> errorNumbers()
{
    QList<int> out;
    for (const auto& e : kErrors)
        out << e.number;
    return out;
}

// Returns an empty string for a number that isn't in the table; makeError relies on that to choose
// its substitute text.
QString errorText(int number, const QStringList& args)
{
    for (const auto& e : kErrors)
        if (e.number == number)
            return formatArgs(QString::fromUtf8(e.text), args);
    return {};
}

// Always yields a description: a number without an entry, say 9999, gives "Fehler 9999."
DaoError makeError(int number, const QStringList& args)
{
    QString t = errorText(number, args);
    if (t.isEmpty())
        t = QStringLiteral("Fehler %1.").arg(number);
    return DaoError(number, t);
}

// Call it right after the failing call, because message and extended code belong to the
// connection's latest call. The order of the tests matters: texts raised on purpose come first, as
// they say more than the result code. With a null db only rc is left to go by.
DaoError errorFromSqlite(sqlite3* db, int rc)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    // Raised by our functions: "jet:<number>:<German text>".
    if (msg.startsWith(QLatin1String("jet:"))) {
        // In "jet:3464:Text" the search starts behind the prefix and finds the colon at 8, so the
        // number is the four characters from 4 and the text starts at 9. Later colons stay part of
        // the text. With no number between the colons, the message falls through to the tests
        // below.
        const int colon = msg.indexOf(QLatin1Char(':'), 4);
        if (colon > 4)
            return DaoError(msg.mid(4, colon - 4).toInt(), msg.mid(colon + 1));
    }
    // Raised by the engine's triggers and constraints: "<number>:<object>".
    static const QRegularExpression numbered(QStringLiteral("(?:constraint failed: )?\\b(3\\d\\d\\d):([^,]*)"));
    // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19,
    // SQLITE_CONSTRAINT. The pattern is tried for constraint errors alone, so similar digits in
    // another message aren't read as a Jet number.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        // "CHECK constraint failed: 3315:Ort" gives error 3315 for the object "Ort". A message
        // from a trigger's RAISE comes without that prefix, which is why the prefix is optional.
        // The object ends at the first comma.
        const auto m = numbered.match(msg);
        if (m.hasMatch())
            return makeError(m.captured(1).toInt(), {m.captured(2)});
    }
    // Stays empty without a connection or for a database in memory; formatArgs then drops the
    // quoted placeholder from the text.
    const QString file = db && sqlite3_db_filename(db, "main") ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : QString();
    // rc may be just the primary code, as SQLite returns it unless extended codes are switched on.
    // The connection is asked so that the kind of constraint is known either way.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID: return makeError(3022);
    // SQLite writes "NOT NULL constraint failed: Kunden.Ort"; the part after the last dot, "Ort",
    // is the field.
    case SQLITE_CONSTRAINT_NOTNULL: return makeError(3314, {msg.section(QLatin1Char('.'), -1)});
    // No rule or field is passed, so both placeholders go and the text reads "Die Gültigkeitsregel
    // für das Feld verhindert einen oder mehrere Werte."
    case SQLITE_CONSTRAINT_CHECK: return makeError(3317);
    // SQLite's message for a foreign key names no table, so none can be passed on.
    case SQLITE_CONSTRAINT_FOREIGNKEY: return makeError(3201);
    default: break;
    }
    // Reached when the extended code had no case of its own above. The primary code groups all
    // variants, so every kind of SQLITE_IOERR becomes 3043.
    switch (rc & 0xff) {
    case SQLITE_READONLY: return makeError(3027);
    case SQLITE_BUSY: return makeError(3260);
    case SQLITE_LOCKED: return makeError(3218);
    case SQLITE_CORRUPT: return makeError(3049, {file});
    case SQLITE_NOTADB: return makeError(3343, {file});
    case SQLITE_FULL: return makeError(3026);
    case SQLITE_IOERR: return makeError(3043);
    case SQLITE_CANTOPEN: return makeError(3044, {file});
    case SQLITE_INTERRUPT: return makeError(3426);
    // Catches the remaining constraint kinds, such as a trigger that raised a message without a
    // number.
    case SQLITE_CONSTRAINT: return makeError(3022);
    case SQLITE_TOOBIG: return makeError(3163);
    case SQLITE_NOMEM: return makeError(7);
    default: break;
    }
    // SQLite reports a missing table with the general SQLITE_ERROR, so only the message tells it
    // apart. The prefix is 15 characters long and the rest is the table name.
    if (msg.startsWith(QLatin1String("no such table: ")))
        return makeError(3078, {msg.mid(15)});
    // These limits on the size or depth of a statement are likewise recognised by their wording,
    // and all become "too complex".
    if (msg.contains(QLatin1String("too many terms")) || msg.contains(QLatin1String("too complex")) || msg.contains(QLatin1String("tree is too large"))
        || msg.contains(QLatin1String("stack overflow")) || msg.contains(QLatin1String("too many levels")))
        return makeError(3360);
    // The last resort shows the extended code in the optional part of text 3000, as in
    // "(SQLite-Fehler 1)", and leaves out the English message.
    return makeError(3000, {QString::number(ext)});
}

} // namespace jetsql
