// The import and export window reached through the main window's commands: tables copied from
// another database and from a dBASE folder into the open one (new, appended, replaced), a copy
// that fails half-way leaving the target as it was, exports read back by readers no one here
// wrote, and the manual SQL tab.
#include "StrukturTestHilfe.h"
#include "../../dialogs/classes/DateidialogBedienen.h"

#include "Hilfefenster.h"
#include "structure/frmImportTabellen.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

using W = frmImportTabellen;

// Runs the import and export window inside the started program and checks what reached the target.
// A window test first builds its databases and foreign files through the engine, then starts the
// program, opens the window by the main window's command and works in it from a callback while it
// is modal. Answers to message boxes and file dialogs are queued in an Antwortskript before the
// click that raises them, in the order they come up. Results are read back through the engine,
// through SQLite on the raw file, or through external readers. The tests share the global
// database, workspace and ISAM type list, which OffeneDatenbank sets up anew for each test that
// opens the window.
class TestImportExport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so errors that one case
    // provokes on purpose are not still in the engine's collection when the next begins.
    void init() { dao::DBEngine::ClearErrors(); }
    void statementsAndInClauses();
    void importFromAnotherDatabase();
    void importFromDbaseFolder();
    void failedCopyLeavesTarget();
    void choosingTheOtherDatabase();
    void exportToEveryKind_data();
    void exportToEveryKind();
    void exportAppendReplaceAndFailure();
    void importFromEveryKind_data();
    void importFromEveryKind();
    void cancelLeavesTarget_data();
    void cancelLeavesTarget();
    void manualSqlTab();
};

namespace {
// Builds the answer to a scripted OpenSaveDLG. The filter number counts from 1 and comes back as
// the window's database type: 1 is a database file, 3 is dBASE IV, which sits at index 2 of
// gIsamTypen.
QVariantMap datei(const QString& pfad, int filter) { return {{T("Pfad"), pfad}, {T("Filter"), filter}}; }

// A Datora database beside the open one with a table Kunden of (Nr, Name, Seit, Betrag).
void andereDatenbank(const QString& pfad, const QStringList& namen)
{
    // An engine and workspace of its own keep this database apart from gArbeitsbereich and
    // gDatenbank, which the program under test uses.
    dao::DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(pfad);
    auto td = db->CreateTableDef(T("Kunden"));
    td->GetFields().Append(td->CreateField(T("Nr"), dao::dbLong));
    td->GetFields().Append(td->CreateField(T("Name"), dao::dbText, 40));
    td->GetFields().Append(td->CreateField(T("Seit"), dao::dbDate));
    td->GetFields().Append(td->CreateField(T("Betrag"), dao::dbDouble));
    db->GetTableDefs().Append(td);
    // Nr counts from 1 while Betrag uses the zero-based index followed by a literal ".5", so the
    // second name gives Nr 2 and 1.5. The date literal is month first. An empty list leaves an
    // empty table, which the cancel test fills itself.
    for (int i = 0; i < namen.size(); ++i)
        db->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Name, Seit, Betrag) VALUES (%1, %2, #12-26-2026#, %3.5)")
                        .arg(i + 1)
                        .arg(dao::QuoteText(namen[i]))
                        .arg(i),
                    dao::dbFailOnError);
    // Closed here because the tests hand on just the path, and the window opens the file by
    // itself.
    db->Close();
}

// The window of the command, `tun` acting in it; it is closed afterwards.
void imFenster(bool import, std::function<void(W&)> tun)
{
    // The click below returns only after the modal window has closed, so the callback can safely
    // refer to this local. The flag turns a window that never appeared into a failure, where
    // otherwise the checks in `tun` would silently not run.
    bool gesehen = false;
    wennOffen<W>([tun, &gesehen](W& w) {
        gesehen = true;
        tun(w);
        // A failed QVERIFY or QCOMPARE in `tun` returns from that lambda alone, so control still
        // arrives here and closes the window. Without this the modal loop would go on and the test
        // would hang. The checks after imFenster in the calling test run in either case.
        if (w.isVisible())
            w.close();
    });
    // The callback has to be armed before this call, because the command blocks while the window
    // is open.
    umgebung::klicken(kBandBearbeiten, import ? T("bearbeitenimport") : T("bearbeitenexport"));
    QVERIFY(gesehen);
}

// Keeps the order of the list, so comparing the result checks the sequence of the entries as well
// as their names.
QStringList eintraege(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Sets the current item in code, with no mouse click. A missing name is recorded as a failure, but
// it ends this helper alone and the caller goes on with the previous selection.
void waehlen(QListWidget* l, const QString& name)
{
    const auto treffer = l->findItems(name, Qt::MatchExactly);
    QVERIFY2(!treffer.isEmpty(), qPrintable(name));
    l->setCurrentItem(treffer.first());
}

// Runs the automatic statement with the statement question answered OK.
void ausfuehren(W& w, Antwortskript& s, const QString& befehlEnthaelt, const QString& meldungEnthaelt)
{
    // The statement question comes first and the result message second, so they are queued in that
    // order. When the target is to be cleared, that question comes before both, and the caller
    // must queue it before calling this. Callers pass fragments of the texts, not whole messages.
    s.erwarte(T("MsgBox"), vbOK, befehlEnthaelt);
    s.erwarte(T("MsgBox"), vbOK, meldungEnthaelt);
    w.Command1_Click(1);
}
// The open database's table Kunden, with umlauts, a date and fractions.
void kundenAnlegen(OffeneDatenbank& d)
{
    // The INSERT below names no columns, so its values depend on this field order: Nr, Name, Seit,
    // Betrag.
    d.tabelle(T("Kunden"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 20}, {T("Seit"), dao::dbDate, 0},
                            {T("Betrag"), dao::dbDouble, 0}});
    // The rows become 1|Müller|0.5, 2|Öztürk|1.5 and 3|Straßer|2.5, each dated 26 December 2026.
    // The export and import tests compare against these values.
    const QStringList namen = {T("M\u00fcller"), T("\u00d6zt\u00fcrk"), T("Stra\u00dfer")};
    for (int i = 0; i < namen.size(); ++i)
        d.db().Execute(QStringLiteral("INSERT INTO Kunden VALUES (%1, %2, #12-26-2026#, %3.5)").arg(i + 1).arg(dao::QuoteText(namen[i])).arg(i),
                       dao::dbFailOnError);
}

// The rows of the written file as a reader no one here wrote sees them, one line a row:
// values joined by "|" (numbers as the reader prints them, dates as YYYY-MM-DD).
QStringList fremdLesen(int art, const QString& datei, const QString& blatt)
{
    // `art` is the database type, one more than its index in gIsamTypen: 12 to 14 are the Excel
    // kinds, 9 to 11 Paradox, and lower numbers the dBASE and FoxPro kinds, which share the DBF
    // reader. For example 14 is index 13, "Excel 5.0;", and 6 is index 5, "FoxPro 2.5;".
    QProcess p;
    QStringList zeilen;
    if (art >= 12) {
        p.start(T("/usr/bin/python3"), {T(XLS_DUMP), datei});
        p.waitForFinished(60000);
        const QJsonObject buch = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        for (const QJsonValue& b : buch[T("sheets")].toArray()) {
            // A workbook can hold several sheets. The exported one has LEER, made to have a file
            // to choose, beside KUNDEN, and the rows of LEER must not mix with the result.
            if (b[T("name")].toString() != blatt)
                continue;
            for (const QJsonValue& z : b[T("rows")].toArray()) {
                QStringList werte;
                // Each cell arrives as an array whose element at index 1 is the value, unlike the
                // DBF reader's output below, where the row holds the values directly.
                for (const QJsonValue& zelle : z.toArray())
                    werte << zelle.toArray()[1].toVariant().toString();
                zeilen << werte.join(T("|"));
            }
        }
    } else if (art >= 9) {
#ifdef PX_LESEN
        // Compiled only where the build defines PX_LESEN. The Paradox data rows stand under the
        // same condition, so without that reader no test asks for this branch.
        p.start(T(PX_LESEN), {datei});
        p.waitForFinished(60000);
        const QStringList alle = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The reader prints a line "--" before the rows, and whatever precedes it is dropped. If
        // the line is absent, indexOf gives -1 and mid(0) keeps the whole output, so the
        // comparison shows what the reader printed.
        const qsizetype trenner = alle.indexOf(T("--"));
        zeilen = alle.mid(trenner + 1);
#endif
    } else {
        p.start(T("/usr/bin/python3"), {T(DBF_JSON), datei});
        p.waitForFinished(60000);
        const QJsonObject tabelle = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        for (const QJsonValue& z : tabelle[T("rows")].toArray()) {
            QStringList werte;
            for (const QJsonValue& v : z.toArray())
                werte << v.toVariant().toString();
            zeilen << werte.join(T("|"));
        }
    }
    // A reader that ends with an error adds a line no expected result contains, so the comparison
    // fails and prints the reader's own message.
    if (p.exitCode() != 0)
        zeilen << T("Lesefehler: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return zeilen;
}

// The file of table `name` in a folder, whatever the case of its name and extension.
QString dateiIn(const QString& ordner, const QString& name, const QString& endung)
{
    // Compares the whole file name, so asking for "db" does not find a ".dbf" file. An empty
    // result means no such file, which some callers treat as a failure and the test of a failed
    // new export requires.
    for (const QString& f : QDir(ordner).entryList(QDir::Files))
        if (f.compare(name + QLatin1Char('.') + endung, Qt::CaseInsensitive) == 0)
            return ordner + QLatin1Char('/') + f;
    return QString();
}

QByteArray pruefsummeVon(const QString& pfad)
{
    // Hashes the raw bytes, so a file that was rewritten with the same rows but different bytes
    // still counts as changed.
    QFile f(pfad);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

// Checks the text of the generated statements through the window class's static functions, with no
// window and no database open.
void TestImportExport::statementsAndInClauses()
{
    // The type number minus one indexes this list, so a short list is enough here: 2 gives "dBASE
    // III;" and 3 gives "dBASE IV;". The fixture of the later tests fills the full list again.
    gIsamTypen = {QString(), T("dBASE III;"), T("dBASE IV;")};
    struct Fall {
        bool import, vorhanden;
        QString pfad;
        int art;
        QString erwartet;
    };
    // An existing target selects INSERT INTO, a new one SELECT INTO. The IN clause follows the
    // source on import and the target on export. For type 3, /dbf/KUNDEN.DBF is cut to its folder
    // and yields IN '/dbf/' 'dBASE IV;', while type 1 keeps the full path and names no type. An
    // apostrophe in a path is doubled. With no path and type 0 an empty IN remains, hence the two
    // blanks in the last case.
    const QList<Fall> faelle = {
        {true, false, T("/alt/Daten.mdb"), 1, T("SELECT * INTO [Kunden2] FROM [Kunden] IN '/alt/Daten.mdb'")},
        {true, true, T("/alt/Max's/Daten.mdb"), 1, T("INSERT INTO [Kunden2] SELECT * FROM [Kunden] IN '/alt/Max''s/Daten.mdb'")},
        {false, true, T("/dbf/KUNDEN.DBF"), 3, T("INSERT INTO [Kunden2] IN '/dbf/' 'dBASE IV;' SELECT * FROM [Kunden]")},
        {false, false, T("/dbf/KUNDEN.DBF"), 2, T("SELECT * INTO [Kunden2] IN '/dbf/' 'dBASE III;' FROM [Kunden]")},
        {false, false, QString(), 0, T("SELECT * INTO [Kunden2] IN  FROM [Kunden]")},
    };
    for (const Fall& f : faelle)
        QCOMPARE(W::AutomatikBefehl(f.import, f.vorhanden, T("Kunden"), T("Kunden2"), W::InKlausel(f.pfad, f.art)), f.erwartet);
}

// Takes one target through its states in a single window: created, appended to, replaced, refused
// for its name, and cancelled. Each step relies on the rows and the selection the previous one
// left.
void TestImportExport::importFromAnotherDatabase()
{
    OffeneDatenbank d;
    d.tabelle(T("Eigene"), {{T("Nr"), dao::dbLong, 0}});
    // The apostrophe in the file name makes the import depend on correct quoting in the IN clause;
    // the expected statement further down doubles it.
    const QString andere = d.ordner.filePath(T("Max's Daten.mdb"));
    andereDatenbank(andere, {T("M\u00fcller"), T("\u00d6zt\u00fcrk"), T("Stra\u00dfer")});
    d.programmStarten();
    Antwortskript s;
    imFenster(true, [&](W& w) {
        QCOMPARE(w.windowTitle(), T("Datenimport"));
        QCOMPARE(w.Command1[1]->text(), T("Importieren"));
        // F1 opens the window's own help page.
        QTest::keyClick(w.Text1, Qt::Key_F1);
        QVERIFY(Hilfefenster::Vorhanden() && Hilfefenster::Instanz()->isVisible());
        QCOMPARE(Hilfefenster::Instanz()->Browser()->source().fileName(), T("importexport.html"));
        Hilfefenster::Instanz()->close();
        // The run button needs both a chosen source table and a target name. It stays off here and
        // after the source is chosen, and comes on once a name has been typed.
        QVERIFY(!w.Command1[1]->isEnabled());
        QCOMPARE(eintraege(w.List1[1]), QStringList{T("Eigene")});
        QCOMPARE(w.Mh3dLabel1[1]->text(), d.pfad);
        s.erwarte(T("OpenSaveDLG"), datei(andere, 1));
        // Command1 is an array of buttons: index 2 chooses the other database, 1 runs the
        // statement and 3 stores a query.
        w.Command1_Click(2);
        QCOMPARE(w.Mh3dLabel1[0]->text(), andere);
        QCOMPARE(eintraege(w.List1[0]), QStringList{T("Kunden")});
        QCOMPARE(w.List1[0]->currentItem()->text(), T("Kunden"));
        QVERIFY(!w.Command1[1]->isEnabled());  // no target name yet
        QTest::keyClicks(w.Text1, T("Kunden2"));
        QVERIFY(w.Command1[1]->isEnabled());

        // A new table: SELECT INTO, the count, the target list filled again.
        ausfuehren(w, s, T("SELECT * INTO [Kunden2] FROM [Kunden] IN '") + QString(andere).replace(T("'"), T("''")) + T("'"),
                   T("Es wurden 3 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
        // The new table has to show up in the target list, because the next run, with the same
        // name in Text1, is expected to append with INSERT INTO.
        QCOMPARE(eintraege(w.List1[1]), (QStringList{T("Eigene"), T("Kunden2")}));
        // Read by SQLite directly from the file, so the umlauts are checked as stored and not as
        // the engine hands them back.
        QCOMPARE(d.roh(T("SELECT group_concat(Name, ',') FROM Kunden2")), T("M\u00fcller,\u00d6zt\u00fcrk,Stra\u00dfer"));
        QCOMPARE(gDatenbank->OpenRecordset(T("SELECT Seit FROM Kunden2 WHERE Nr = 2"))->GetFields()[0].Value().toDate(),
                 QDate(2026, 12, 26));

        // Appended: INSERT INTO, no question about clearing.
        ausfuehren(w, s, T("INSERT INTO [Kunden2] SELECT * FROM [Kunden] IN"), T("Es wurden 3 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
        QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden2")), T("6"));

        // Replaced: the question names the table, then the statement.
        w.Check1->setChecked(true);
        // Queued before the statement question because clearing is asked about first.
        s.erwarte(T("MsgBox"), vbOK, T("Tabelle: [Kunden2] in ") + d.pfad);
        ausfuehren(w, s, T("INSERT INTO [Kunden2]"), T("Es wurden 3 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
        // Three rows instead of nine show that the six earlier ones were removed before the copy.
        QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden2")), T("3"));

        // A typed name that would end its brackets early is refused before any statement.
        w.Text1->setText(T("Kunden2]; DELETE * FROM [Eigene"));
        // Check1 is still ticked, yet the refusal is the one answer queued: the name is checked
        // before the clearing question and the statement question are reached.
        s.erwarte(T("MsgBox"), vbOK, T("ist nicht g\u00fcltig"));
        w.Command1_Click(1);
        SKRIPT_ERFUELLT(s);
        w.Text1->setText(T("Kunden2"));

        // Cancel at the statement question: nothing is deleted and nothing copied.
        s.erwarte(T("MsgBox"), vbOK, T("Sie haben das L\u00f6schen"));
        // Agreeing to the clearing must not delete anything yet. The rows may go only after the
        // statement has been accepted too, so the count stays at 3.
        s.erwarte(T("MsgBox"), vbCancel, T("Die Automatik hat diesen SQL-Befehl generiert"));
        w.Command1_Click(1);
        SKRIPT_ERFUELLT(s);
        QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden2")), T("3"));
        // The generated statement remains in the manual tab's text field even after the cancel.
        QVERIFY(w.Text2->toPlainText().startsWith(T("INSERT INTO [Kunden2]")));
    });
    d.dateiPruefen();
}

// For dBASE the folder plays the part of the database and the files in it are its tables, so the
// chosen file leads to an IN clause with the folder and the type.
void TestImportExport::importFromDbaseFolder()
{
    OffeneDatenbank d;
    const QString ordner = d.ordner.filePath(T("dbf"));
    QDir().mkpath(ordner);
    // The dBASE table is made through the engine from a table of the open database.
    d.tabelle(T("Quelle"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 20}, {T("Seit"), dao::dbDate, 0}});
    d.db().Execute(T("INSERT INTO Quelle VALUES (1, 'J\u00fcrgen', #12-26-2026#)"), dao::dbFailOnError);
    d.db().Execute(T("INSERT INTO Quelle VALUES (2, 'Gr\u00e4fin', #01-02-1999#)"), dao::dbFailOnError);
    d.db().Execute(T("SELECT * INTO ADRESSEN IN '") + ordner + T("/' 'dBASE IV;' FROM Quelle"), dao::dbFailOnError);
    // With the source table gone from the open database, the imported rows can come only from the
    // dBASE file.
    d.db().GetTableDefs().Delete(T("Quelle"));
    const QString dbf = ordner + T("/ADRESSEN.dbf");
    QVERIFY(QFile::exists(dbf));
    d.programmStarten();
    Antwortskript s;
    imFenster(true, [&](W& w) {
        s.erwarte(T("OpenSaveDLG"), datei(dbf, 3));
        w.Command1_Click(2);
        SKRIPT_ERFUELLT(s);
        QCOMPARE(w.FremdDatenbankTyp(), 3);
        QCOMPARE(eintraege(w.List1[0]).size(), 1);
        QTest::keyClicks(w.Text1, T("Adressen"));
        // The source name is taken from the list, so the check does not depend on how the window
        // spells the name of the dBASE table.
        ausfuehren(w, s, T("FROM [") + w.List1[0]->item(0)->text() + T("] IN '") + ordner + T("/' 'dBASE IV;'"),
                   T("Es wurden 2 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
        QVERIFY(eintraege(w.List1[1]).contains(T("Adressen")));
    });
    // ORDER BY 1 sorts by the first column, Nr, so Jürgen comes before Gräfin whatever order the
    // rows were stored in.
    auto rs = gDatenbank->OpenRecordset(T("SELECT * FROM Adressen ORDER BY 1"));
    QCOMPARE(rs->GetFields()[1].Value().toString(), T("J\u00fcrgen"));
    QCOMPARE(rs->GetFields()[2].Value().toDate(), QDate(2026, 12, 26));
    rs->MoveNext();
    QCOMPARE(rs->GetFields()[1].Value().toString(), T("Gr\u00e4fin"));
    // The literal #01-02-1999# is month first, so it must come back as 2 January and not as 1
    // February. The other date, with day 26, could not reveal such a swap.
    QCOMPARE(rs->GetFields()[2].Value().toDate(), QDate(1999, 1, 2));
}

// The target keeps a unique index on Name; the third source row repeats the first name, so the
// copy fails after two rows, when the target was already cleared.
void TestImportExport::failedCopyLeavesTarget()
{
    OffeneDatenbank d;
    d.tabelle(T("Ziel"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}, {T("Seit"), dao::dbDate, 0},
                          {T("Betrag"), dao::dbDouble, 0}});
    // The helper cuts off the first character of each field name as its sort sign, so "+Name"
    // indexes Name ascending; a bare "Name" would lose its N. The two flags say not primary, but
    // unique.
    d.index(T("Ziel"), T("NameEindeutig"), {T("+Name")}, false, true);
    d.db().Execute(T("INSERT INTO Ziel (Nr, Name) VALUES (7, 'Alt')"), dao::dbFailOnError);
    const QString andere = d.ordner.filePath(T("andere.mdb"));
    andereDatenbank(andere, {T("Meier"), T("Schulz"), T("Meier")});
    d.programmStarten();
    // Taken after the program has started, so anything the start writes to the file does not count
    // as a change made by the copy.
    const QByteArray vorher = d.pruefsumme();
    Antwortskript s;
    imFenster(true, [&](W& w) {
        s.erwarte(T("OpenSaveDLG"), datei(andere, 1));
        w.Command1_Click(2);
        waehlen(w.List1[1], T("Ziel"));
        w.Text1->setText(T("Ziel"));
        w.Check1->setChecked(true);
        s.erwarte(T("MsgBox"), vbOK, T("Sie haben das L\u00f6schen"));
        ausfuehren(w, s, T("INSERT INTO [Ziel] SELECT * FROM [Kunden]"), T("Fehler beim Importieren!\n\nFehler:"));
        SKRIPT_ERFUELLT(s);
        // The last box shown is the error message, which must carry the engine's description
        // besides the number.
        QVERIFY(s.gezeigt().last().text.contains(T("Beschreibung: ")));
    });
    QCOMPARE(d.roh(T("SELECT group_concat(Nr || Name, ',') FROM Ziel")), T("7Alt"));
    // Stricter than the row check before it: undoing the clearing and the two copied rows must
    // leave the file byte for byte as it was.
    QCOMPARE(d.pruefsumme(), vorher);
    d.dateiPruefen();
}

// Goes through the answers of the file dialog one after another in one window, so each refusal is
// checked against the state left by the choice before it.
void TestImportExport::choosingTheOtherDatabase()
{
    OffeneDatenbank d;
    const QString andere = d.ordner.filePath(T("andere.mdb"));
    andereDatenbank(andere, {T("A")});
    d.programmStarten();
    Antwortskript s;
    imFenster(true, [&](W& w) {
        s.erwarte(T("OpenSaveDLG"), datei(andere, 1));
        w.Command1_Click(2);
        // Cancelled: nothing changes.
        s.erwarte(T("OpenSaveDLG"), QString());
        w.Command1_Click(2);
        QCOMPARE(w.Mh3dLabel1[0]->text(), andere);
        QCOMPARE(eintraege(w.List1[0]), QStringList{T("Kunden")});
        // The open database under another spelling of its path.
        s.erwarte(T("OpenSaveDLG"), datei(d.ordner.path() + T("/./daten.mdb"), 1));
        // The path with "/./" differs as text from the one the program opened but names the same
        // file, so a plain string comparison would miss it.
        s.erwarte(T("MsgBox"), vbOK, T("Die gew\u00e4hlte Datenbank ist die aktuell ge\u00f6ffnete Datenbank!"));
        w.Command1_Click(2);
        QVERIFY(w.Mh3dLabel1[0]->text().isEmpty());
        QCOMPARE(w.List1[0]->count(), 0);
        QVERIFY(!w.Command1[1]->isEnabled());
        // The label, the list and the button are reset after this refusal, but the remembered path
        // stays that of the last database accepted. The refusals below must leave it alone as
        // well.
        QCOMPARE(w.FremdDatenbankPfad(), andere);
        // A database file under the dBASE filter is refused.
        s.erwarte(T("OpenSaveDLG"), datei(andere, 3));
        s.erwarte(T("MsgBox"), vbOK, T("passt nicht zur gew\u00e4hlten Datenbankart"));
        w.Command1_Click(2);
        // A file that is no database: the engine's refusal with its number.
        QFile kaputt(d.ordner.filePath(T("kaputt.mdb")));
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        kaputt.write("kein SQLite");
        kaputt.close();
        s.erwarte(T("OpenSaveDLG"), datei(kaputt.fileName(), 1));
        // The message has to name the file as well as the error, and the earlier choice survives
        // the failed opening.
        s.erwarte(T("MsgBox"), vbOK, T("Fehler beim \u00d6ffnen der Datenbank:\n\n") + kaputt.fileName() + T("\n\nFehler:"));
        w.Command1_Click(2);
        SKRIPT_ERFUELLT(s);
        QCOMPARE(w.FremdDatenbankPfad(), andere);
    });
}

void TestImportExport::exportToEveryKind_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("endung");
    QTest::addColumn<QStringList>("erwartet");
    // One string per row as fremdLesen joins it. The DBF reader delivers the field names apart
    // from the rows, so no heading row is expected.
    const QStringList dbf = {T("1|M\u00fcller|2026-12-26|0.5"), T("2|\u00d6zt\u00fcrk|2026-12-26|1.5"),
                             T("3|Stra\u00dfer|2026-12-26|2.5")};
    QTest::newRow("dBASE III") << 2 << T("dbf") << dbf;
    QTest::newRow("dBASE IV") << 3 << T("dbf") << dbf;
    QTest::newRow("FoxPro 2.5") << 6 << T("dbf") << dbf;
#ifdef PX_LESEN
    QTest::newRow("Paradox 4.x") << 10 << T("db")
                                 << QStringList{T("1|M\u00fcller|2026-12-26|0.5"), T("2|\u00d6zt\u00fcrk|2026-12-26|1.5"),
                                                T("3|Stra\u00dfer|2026-12-26|2.5")};
#endif
    // A sheet has no separate field list: the column names are written as its first row, and the
    // reader returns them as an ordinary row.
    QTest::newRow("Excel 5.0") << 14 << T("xls")
                               << QStringList{T("Nr|Name|Seit|Betrag"), T("1|M\u00fcller|2026-12-26|0.5"),
                                              T("2|\u00d6zt\u00fcrk|2026-12-26|1.5"), T("3|Stra\u00dfer|2026-12-26|2.5")};
}

// A new table in a file of the kind, made by SELECT INTO through the window; the other
// database is chosen in the real file dialog by a file already there (an empty table, or a
// workbook) and the type chosen under "Dateityp".
void TestImportExport::exportToEveryKind()
{
    QFETCH(int, art);
    QFETCH(QString, endung);
    QFETCH(QStringList, erwartet);
    OffeneDatenbank d;
    kundenAnlegen(d);
    const QString ordner = d.ordner.filePath(T("ziel"));
    QDir().mkpath(ordner);
    QString gewaehlt;
    if (art >= 12) {
        gewaehlt = ordner + T("/mappe.xls");
        // No customer has Nr 0, so this creates the workbook with an empty table. The file must
        // exist before the dialog can choose it. Excel takes the path of the file itself in the IN
        // clause.
        d.db().Execute(T("SELECT Nr INTO LEER IN '") + gewaehlt + T("' 'Excel 5.0;' FROM Kunden WHERE Nr = 0"), dao::dbFailOnError);
        QVERIFY(QFile::exists(gewaehlt));
    } else {
        // These kinds take a folder with a trailing slash, and the type name comes from index art
        // - 1: for FoxPro 2.5, type 6, that is index 5.
        d.db().Execute(T("SELECT Nr INTO LEER IN '") + ordner + T("/' '") + gIsamTypen.value(art - 1) + T("' FROM Kunden WHERE Nr = 0"),
                       dao::dbFailOnError);
        gewaehlt = dateiIn(ordner, T("LEER"), endung);
        QVERIFY(!gewaehlt.isEmpty());
    }
    d.programmStarten();
    Antwortskript s;
    imFenster(false, [&](W& w) {
        QCOMPARE(w.windowTitle(), T("Datenexport"));
        QCOMPARE(w.Command1[2]->text(), T("Exportdatei w\u00e4hlen"));
        // The sides are swapped compared with the import: index 0 is the source and now shows the
        // open database, index 1 shows the other one.
        QCOMPARE(w.Mh3dLabel1[0]->text(), d.pfad);
        s.erwarte(T("OpenSaveDLG"), Antwortskript::echtesFenster());
        // Has to be set up before the click, since the dialog blocks it. The returned object
        // records what was seen, for the checks after the click.
        auto dialog = dateidialogBedienen(art, gewaehlt);
        QTest::mouseClick(w.Command1[2], Qt::LeftButton);
        SKRIPT_ERFUELLT(s);
        QVERIFY(dialog->gesehen);
        QCOMPARE(dialog->titel, T("Aus welcher Datenbank soll importiert werden?"));
        // One file type for each of the 14 entries of gIsamTypen, counting the empty first one.
        QCOMPARE(dialog->dateitypen.size(), 14);
        QCOMPARE(w.FremdDatenbankTyp(), art);
        QCOMPARE(w.Mh3dLabel1[1]->text(), gewaehlt);
        QVERIFY(w.List1[1]->count() > 0);
        QCOMPARE(w.Text1->text(), w.List1[1]->item(0)->text());  // the first table of the other side
        waehlen(w.List1[0], T("Kunden"));
        w.Text1->setText(T("KUNDEN"));
        // InKlausel starts with its own blank, so it is joined directly to the bracketed name. The
        // other side holds only LEER so far, so KUNDEN is a new table and SELECT INTO is expected.
        ausfuehren(w, s, T("SELECT * INTO [KUNDEN]") + W::InKlausel(gewaehlt, art) + T(" FROM [Kunden]"),
                   T("Es wurden 3 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
        QVERIFY(eintraege(w.List1[1]).contains(T("KUNDEN"), Qt::CaseInsensitive));
    });
    // Excel gains a sheet in the chosen workbook, while the other kinds gain a new file beside the
    // chosen one.
    const QString geschrieben = art >= 12 ? gewaehlt : dateiIn(ordner, T("KUNDEN"), endung);
    QVERIFY(!geschrieben.isEmpty());
    QCOMPARE(fremdLesen(art, geschrieben, T("KUNDEN")), erwartet);
}

void TestImportExport::importFromEveryKind_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("endung");
    QTest::newRow("dBASE IV") << 3 << T("dbf");
    QTest::newRow("FoxPro 2.6") << 7 << T("dbf");
#ifdef PX_LESEN
    QTest::newRow("Paradox 5.x") << 11 << T("db");
#endif
    QTest::newRow("Excel 5.0") << 14 << T("xls");
}

// A file of each kind, written by the engine from a table of the open database, comes back
// through the window, chosen in the real file dialog, with the same values.
void TestImportExport::importFromEveryKind()
{
    QFETCH(int, art);
    QFETCH(QString, endung);
    OffeneDatenbank d;
    kundenAnlegen(d);
    const QString ordner = d.ordner.filePath(T("quelle"));
    QDir().mkpath(ordner);
    // Built by hand instead of with W::InKlausel, so the file is prepared independently of the
    // function that the import below is checked with.
    const QString in = art >= 12 ? T(" IN '") + ordner + T("/mappe.xls' 'Excel 5.0;'")
                                 : T(" IN '") + ordner + T("/' '") + gIsamTypen.value(art - 1) + T("'");
    d.db().Execute(T("SELECT * INTO KUNDEN") + in + T(" FROM Kunden"), dao::dbFailOnError);
    const QString gewaehlt = art >= 12 ? ordner + T("/mappe.xls") : dateiIn(ordner, T("KUNDEN"), endung);
    QVERIFY(QFile::exists(gewaehlt));
    d.programmStarten();
    Antwortskript s;
    imFenster(true, [&](W& w) {
        s.erwarte(T("OpenSaveDLG"), Antwortskript::echtesFenster());
        auto dialog = dateidialogBedienen(art, gewaehlt);
        QTest::mouseClick(w.Command1[2], Qt::LeftButton);
        QVERIFY(dialog->gesehen);
        QCOMPARE(w.FremdDatenbankTyp(), art);
        QCOMPARE(eintraege(w.List1[0]).size(), 1);
        QTest::keyClicks(w.Text1, T("Zurueck"));
        ausfuehren(w, s, T("SELECT * INTO [Zurueck] FROM [") + w.List1[0]->item(0)->text() + T("]") + W::InKlausel(gewaehlt, art),
                   T("Es wurden 3 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
    });
    auto rs = gDatenbank->OpenRecordset(T("SELECT * FROM [Zurueck] ORDER BY 1"));
    QStringList zeilen;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList werte;
        for (int i = 0; i < 4; ++i) {
            const QVariant v = rs->GetFields()[i].Value();
            // Dates arrive as QDateTime and are cut to the ISO date, which lets the rows be
            // compared in the same form as the export's, such as 1|Müller|2026-12-26|0.5.
            werte << (v.typeId() == QMetaType::QDateTime ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        zeilen << werte.join(T("|"));
    }
    QCOMPARE(zeilen, (QStringList{T("1|M\u00fcller|2026-12-26|0.5"), T("2|\u00d6zt\u00fcrk|2026-12-26|1.5"),
                                  T("3|Stra\u00dfer|2026-12-26|2.5")}));
    d.dateiPruefen();
}

void TestImportExport::exportAppendReplaceAndFailure()
{
    OffeneDatenbank d;
    kundenAnlegen(d);
    d.tabelle(T("Lang"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 60}, {T("Seit"), dao::dbDate, 0},
                          {T("Betrag"), dao::dbDouble, 0}});
    // This row can be copied and the next cannot, so the export fails after it has already written
    // to the target.
    d.db().Execute(T("INSERT INTO Lang VALUES (9, 'kurz', #01-01-2000#, 1)"), dao::dbFailOnError);
    d.db().Execute(T("INSERT INTO Lang VALUES (10, 'Uhrzeit', #01-01-2000 12:30:00#, 1)"), dao::dbFailOnError);
    const QString ordner = d.ordner.filePath(T("dbf"));
    QDir().mkpath(ordner);
    d.db().Execute(T("SELECT * INTO KUNDEN IN '") + ordner + T("/' 'dBASE IV;' FROM Kunden"), dao::dbFailOnError);
    const QString dbf = dateiIn(ordner, T("KUNDEN"), T("dbf"));
    QVERIFY(!dbf.isEmpty());
    d.programmStarten();
    Antwortskript s;
    imFenster(false, [&](W& w) {
        s.erwarte(T("OpenSaveDLG"), datei(dbf, 3));
        w.Command1_Click(2);
        QCOMPARE(w.Text1->text().toUpper(), T("KUNDEN"));
        waehlen(w.List1[0], T("Kunden"));
        // Appended into the dBASE table.
        ausfuehren(w, s, T("INSERT INTO [") + w.Text1->text() + T("] IN '") + ordner + T("/' 'dBASE IV;' SELECT * FROM [Kunden]"),
                   T("Es wurden 3 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
        // The original 3 rows plus the 3 appended. The sheet name is left empty because the DBF
        // branch does not use it.
        QCOMPARE(fremdLesen(3, dbf, {}).size(), 6);
        // Replaced: cleared and filled in one go.
        w.Check1->setChecked(true);
        s.erwarte(T("MsgBox"), vbOK, T("in ") + dbf);
        ausfuehren(w, s, T("INSERT INTO"), T("Es wurden 3 Datens\u00e4tze hinzugef\u00fcgt!"));
        SKRIPT_ERFUELLT(s);
        QCOMPARE(fremdLesen(3, dbf, {}).size(), 3);
        // The second row of Lang has a time of day a dBASE date cannot hold: the clearing goes back with the
        // failed copy and the file stays as it was.
        const QByteArray vorher = pruefsummeVon(dbf);
        // The rows are kept beside the checksum because a difference in them says what changed,
        // where two hashes only say that something did.
        const QStringList zeilenVorher = fremdLesen(3, dbf, {});
        waehlen(w.List1[0], T("Lang"));
        s.erwarte(T("MsgBox"), vbOK, T("Sie haben das L\u00f6schen"));
        ausfuehren(w, s, T("SELECT * FROM [Lang]"), T("Fehler beim Exportieren!"));
        SKRIPT_ERFUELLT(s);
        QCOMPARE(fremdLesen(3, dbf, {}), zeilenVorher);
        QCOMPARE(pruefsummeVon(dbf), vorher);
        // A new file that fails half-way is not left behind.
        w.Check1->setChecked(false);
        // NEU is not among the target tables, so the window takes the SELECT INTO path and creates
        // a file. Lang is still the chosen source, so the copy fails at the same row as before.
        w.Text1->setText(T("NEU"));
        ausfuehren(w, s, T("SELECT * INTO [NEU]"), T("Fehler beim Exportieren!"));
        SKRIPT_ERFUELLT(s);
        QVERIFY2(dateiIn(ordner, T("NEU"), T("dbf")).isEmpty(), qPrintable(QDir(ordner).entryList().join(T(","))));
    });
}

namespace {
// 10,000 rows in table `name` of `db` (Nr, Name, Seit, Betrag), made by one statement.
void vieleZeilen(dao::Database& db, const QString& name)
{
    // A helper table with the digits 0 to 9. Joined with itself four times and without a condition
    // it gives 10 × 10 × 10 × 10 rows.
    auto td = db.CreateTableDef(T("Ziffern"));
    td->GetFields().Append(td->CreateField(T("n"), dao::dbLong));
    db.GetTableDefs().Append(td);
    for (int i = 0; i < 10; ++i)
        db.Execute(T("INSERT INTO Ziffern VALUES (%1)").arg(i), dao::dbFailOnError);
    // Each digit table supplies one decimal place: a=1, b=2, c=3, d=4 gives Nr 1234, the name
    // "Käufer 1234" and Betrag 2. Nr therefore runs from 0 to 9999.
    db.Execute(T("INSERT INTO [") + name
                   + T("] (Nr, Name, Seit, Betrag) SELECT a.n * 1000 + b.n * 100 + c.n * 10 + d.n, 'K\u00e4ufer ' & a.n & b.n & c.n & d.n, #12-26-2026#, d.n / 2"
                       " FROM Ziffern AS a, Ziffern AS b, Ziffern AS c, Ziffern AS d"),
               dao::dbFailOnError);
    // Removed again so that the window's table lists and the file hold nothing but the tables the
    // test is about.
    db.GetTableDefs().Delete(T("Ziffern"));
}

// "Abbrechen" of the progress window, clicked as soon as the window is there.
struct AbbrechenImFortschritt {
    // A member, so it stops with the object: if the progress window never appears, the timer does
    // not outlive the test's callback.
    QTimer timer;
    bool geklickt = false;
    AbbrechenImFortschritt()
    {
        // With interval 0 the timer fires on each pass of the event loop. It can therefore act
        // while the copy is running, provided the copy lets events through.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->objectName() == T("WartungsFortschritt")) {
                    p->findChild<QPushButton*>()->click();
                    geklickt = true;
                    timer.stop();
                    return;
                }
        });
        timer.start();
    }
};
} // namespace

void TestImportExport::cancelLeavesTarget_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("ersetzen");
    QTest::newRow("Import, Ziel ersetzt") << true << true;
    QTest::newRow("Export, Ziel ersetzt") << false << true;
    QTest::newRow("Export in eine neue Datei") << false << false;
}

// A cancel half-way through a large copy takes everything back: the cleared target has its old
// rows again, a new file is not left behind.
void TestImportExport::cancelLeavesTarget()
{
    QFETCH(bool, import);
    QFETCH(bool, ersetzen);
    OffeneDatenbank d;
    const QString ordner = d.ordner.filePath(T("dbf"));
    QDir().mkpath(ordner);
    QString gewaehlt;
    if (import) {
        d.tabelle(T("Ziel"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}, {T("Seit"), dao::dbDate, 0},
                              {T("Betrag"), dao::dbDouble, 0}});
        d.db().Execute(T("INSERT INTO Ziel (Nr, Name) VALUES (7, 'Alt')"), dao::dbFailOnError);
        gewaehlt = d.ordner.filePath(T("andere.mdb"));
        andereDatenbank(gewaehlt, {});
        // Another engine of its own, opened on the file that andereDatenbank has just closed, adds
        // the 10,000 rows before the program starts.
        dao::DBEngine engine;
        auto andere = engine.Workspaces(0).OpenDatabase(gewaehlt);
        vieleZeilen(*andere, T("Kunden"));
        andere->Close();
    } else {
        kundenAnlegen(d);
        vieleZeilen(d.db(), T("Kunden"));
        // Nr 1 to 3 exist twice, once from kundenAnlegen and once among the generated rows, which
        // also have a 0. The target thus starts with 7 rows, while the source holds 10,003.
        d.db().Execute(T("SELECT * INTO ZIEL IN '") + ordner + T("/' 'dBASE IV;' FROM Kunden WHERE Nr <= 3"), dao::dbFailOnError);
        gewaehlt = dateiIn(ordner, T("ZIEL"), T("dbf"));
    }
    d.programmStarten();
    // The three snapshots cover both sides and the folder: the open database, the chosen file and
    // the file names. They are taken after the program start and before the window opens.
    const QByteArray datenbankVorher = d.pruefsumme();
    const QByteArray dateiVorher = pruefsummeVon(gewaehlt);
    const QStringList dateienVorher = QDir(ordner).entryList(QDir::Files);
    Antwortskript s;
    imFenster(import, [&](W& w) {
        s.erwarte(T("OpenSaveDLG"), datei(gewaehlt, import ? 1 : 3));
        w.Command1_Click(2);
        SKRIPT_ERFUELLT(s);
        waehlen(w.List1[0], T("Kunden"));
        w.Text1->setText(ersetzen ? T("Ziel") : T("NEU"));
        w.Check1->setChecked(ersetzen);
        if (ersetzen)
            s.erwarte(T("MsgBox"), vbOK, T("Sie haben das L\u00f6schen"));
        // Must exist before the run starts, because Command1_Click returns only when the copy has
        // ended and the closing message has been answered.
        AbbrechenImFortschritt abbrechen;
        ausfuehren(w, s, ersetzen ? T("INSERT INTO [Ziel]") : T("SELECT * INTO [NEU]"),
                   T("Der Vorgang wurde abgebrochen.\nDie Ziel-Tabelle ist unver\u00e4ndert."));
        SKRIPT_ERFUELLT(s);
        // Shows that the cancel really came from the progress window's button.
        QVERIFY(abbrechen.geklickt);
        QVERIFY(!eintraege(w.List1[1]).contains(T("NEU"), Qt::CaseInsensitive));
    });
    // The rollback must also close its transaction; one left open would enclose whatever the
    // program writes next.
    QCOMPARE(gArbeitsbereich->TransactionLevel(), 0);
    // On import this is the target, on export the source. Neither may differ by a byte, and the
    // same holds for the chosen file checked next.
    QCOMPARE(d.pruefsumme(), datenbankVorher);
    QCOMPARE(pruefsummeVon(gewaehlt), dateiVorher);
    QCOMPARE(QDir(ordner).entryList(QDir::Files), dateienVorher);
    if (import)
        QCOMPARE(d.roh(T("SELECT group_concat(Nr || Name, ',') FROM Ziel")), T("7Alt"));
}

void TestImportExport::manualSqlTab()
{
    OffeneDatenbank d;
    kundenAnlegen(d);
    d.db().CreateQueryDef(T("Anf\u00fcgen"), T("INSERT INTO Kunden SELECT * FROM Kunden WHERE Nr = 1"));
    d.db().CreateQueryDef(T("Auswahl"), T("SELECT * FROM Kunden"));
    d.programmStarten();
    Antwortskript s;
    imFenster(true, [&](W& w) {
        w.VideoSoftIndexTab1->setCurrentIndex(1);
        // Of the two stored queries the combo offers the append query and leaves out the select
        // query Auswahl.
        QCOMPARE(w.QueryCombo->count(), 1);  // append and make-table queries only
        QVERIFY(!w.Command1[1]->isEnabled());
        // A SELECT is refused by the engine, with Jet's number.
        w.Text2->setPlainText(T("SELECT * FROM Kunden"));
        QVERIFY(w.Command1[1]->isEnabled());
        // One message only: on this tab the user's own statement runs without the question that
        // the automatic one asks first.
        s.erwarte(T("MsgBox"), vbOK, T("Fehler beim Importieren!\n\nFehler:3065"));
        w.Command1_Click(1);
        SKRIPT_ERFUELLT(s);
        // An UPDATE runs.
        w.Text2->setPlainText(T("UPDATE Kunden SET Betrag = Betrag * 2 WHERE Nr > 1"));
        // The number is the count of rows affected, here those with Nr 2 and 3, and the wording is
        // the same for an UPDATE as for an import.
        s.erwarte(T("MsgBox"), vbOK, T("Es wurden 2 Datens\u00e4tze hinzugef\u00fcgt!"));
        w.Command1_Click(1);
        SKRIPT_ERFUELLT(s);
        // Nr 1 keeps 0.5, while 1.5 and 2.5 are doubled to 3.0 and 5.0.
        QCOMPARE(d.roh(T("SELECT group_concat(Betrag, ',') FROM Kunden")), T("0.5,3.0,5.0"));
        // A second statement behind the first is refused, nothing runs.
        w.Text2->setPlainText(T("DELETE * FROM Kunden; DELETE * FROM Kunden"));
        s.erwarte(T("MsgBox"), vbOK, T("Fehler beim Importieren!"));
        w.Command1_Click(1);
        SKRIPT_ERFUELLT(s);
        QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden")), T("3"));
        // A stored query chosen fills the statement; Enter in it moves on.
        w.QueryCombo->setCurrentIndex(0);
        // QComboBox does not emit activated when the index is set from code, so the signal of a
        // user's choice is sent by hand.
        emit w.QueryCombo->activated(0);
        QCOMPARE(w.Text2->toPlainText(), T("INSERT INTO Kunden SELECT * FROM Kunden WHERE Nr = 1"));
        w.Text2->setFocus();
        QTest::keyClick(w.Text2, Qt::Key_Return);
        // The unchanged text shows that Enter did not insert a line break.
        QCOMPARE(w.Text2->toPlainText(), T("INSERT INTO Kunden SELECT * FROM Kunden WHERE Nr = 1"));
        // Stored under the name of the select query: replaced without a question.
        w.QueryCombo->setEditText(T("Auswahl"));
        QVERIFY(w.Command1[3]->isEnabled());
        w.Command1_Click(3);
        SKRIPT_ERFUELLT(s);
        // Auswahl was a select query before; its type now shows that the append statement took its
        // place under the same name.
        QCOMPARE(gDatenbank->GetQueryDefs().Item(T("Auswahl"))->Type(), int(dao::dbQAppend));
        // A statement the engine refuses leaves the old query in place.
        w.Text2->setPlainText(T("INSERT INTO Fehlt SELECT * FROM"));
        s.erwarte(T("MsgBox"), vbOK, T("Fehler beim Speichern der Abfrage!\n\nFehler: "));
        w.Command1_Click(3);
        SKRIPT_ERFUELLT(s);
        // The stored SQL is still that of the last successful save, so a refused statement must
        // not cost the user the query it was meant to replace.
        QCOMPARE(gDatenbank->GetQueryDefs().Item(T("Auswahl"))->SQL(), T("INSERT INTO Kunden SELECT * FROM Kunden WHERE Nr = 1"));
    });
}

// Supplies main with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestImportExport)
#include "tst_importexport.moc"
