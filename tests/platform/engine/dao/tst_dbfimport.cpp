// dBASE files copied into a database the way the import window copies them
// (SELECT * INTO ... FROM ... IN '<folder>' 'dBASE III;'): every field kind of a file written
// byte by byte here, in two code pages, with blank fields and deleted records, lands as the same
// stored values; and the queries that read a dBASE table a row at a time see what is in it.
#include "Hilfe.h"

#include <QDir>
#include <QFile>

namespace {

struct Feld {
    const char* name;
    char typ;
    int laenge;
    int stellen;
};

// One record: the delete flag and the raw bytes of every field (padded here).
struct Satz {
    bool geloescht;
    QList<QByteArray> werte;
};

QByteArray feldBytes(const Feld& f, const QByteArray& wert)
{
    if (wert.size() >= f.laenge)
        return wert.left(f.laenge);
    const QByteArray rand(f.laenge - wert.size(), ' ');
    // numbers and memo block numbers stand to the right, everything else to the left
    return (f.typ == 'N' || f.typ == 'F' || f.typ == 'M') ? rand + wert : wert + rand;
}

void putLe(QByteArray& b, int pos, quint32 v, int n)
{
    for (int i = 0; i < n; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xff);
}

// A DBF file (and, with memos, its dBASE III .DBT of 512-byte blocks) as a DOS-era program
// would have written it.
void dbfSchreiben(const QString& pfad, unsigned char sprachtreiber, const QList<Feld>& felder, const QList<Satz>& saetze,
                  const QList<QByteArray>& memos = {})
{
    int satzLaenge = 1;
    for (const Feld& f : felder)
        satzLaenge += f.laenge;
    const int kopfLaenge = 32 + 32 * int(felder.size()) + 1;
    QByteArray kopf(kopfLaenge, '\0');
    kopf[0] = char(memos.isEmpty() ? 0x03 : 0x83);
    kopf[1] = char(126), kopf[2] = char(12), kopf[3] = char(26);
    putLe(kopf, 4, quint32(saetze.size()), 4);
    putLe(kopf, 8, quint32(kopfLaenge), 2);
    putLe(kopf, 10, quint32(satzLaenge), 2);
    kopf[29] = char(sprachtreiber);
    for (int i = 0; i < felder.size(); ++i) {
        const int p = 32 + 32 * i;
        const QByteArray name(felder[i].name);
        for (int k = 0; k < name.size(); ++k)
            kopf[p + k] = name[k];
        kopf[p + 11] = felder[i].typ;
        kopf[p + 16] = char(felder[i].laenge);
        kopf[p + 17] = char(felder[i].stellen);
    }
    kopf[kopfLaenge - 1] = 0x0d;
    QByteArray daten = kopf;
    for (const Satz& s : saetze) {
        daten += s.geloescht ? '*' : ' ';
        for (int i = 0; i < felder.size(); ++i)
            daten += feldBytes(felder[i], s.werte.value(i));
    }
    daten += char(0x1a);
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(daten);
    f.close();
    if (memos.isEmpty())
        return;
    QByteArray memo(512, '\0');
    for (const QByteArray& m : memos) {
        QByteArray block = m + "\x1a\x1a";
        block.append(QByteArray((512 - block.size() % 512) % 512, '\0'));
        memo += block;
    }
    putLe(memo, 0, quint32(memo.size() / 512), 4);
    QFile mf(QString(pfad).replace(QStringLiteral(".DBF"), QStringLiteral(".DBT")));
    QVERIFY(mf.open(QIODevice::WriteOnly));
    mf.write(memo);
}

// Every row of a table as the file stores it: "type:value" per column, joined by "|".
QStringList gespeichert(TestDb& t, const QString& tabelle)
{
    QStringList zeilen;
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = "SELECT * FROM \"" + tabelle.toUtf8() + "\" ORDER BY rowid";
    if (sqlite3_prepare_v2(t.db->handle(), sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(t.db->handle()))};
    while (sqlite3_step(s) == SQLITE_ROW) {
        QStringList z;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: z << QStringLiteral("i:") + text; break;
            case SQLITE_FLOAT: z << QStringLiteral("r:") + text; break;
            case SQLITE_TEXT: z << QStringLiteral("t:") + text; break;
            case SQLITE_NULL: z << QStringLiteral("null"); break;
            default: z << QStringLiteral("b:") + text; break;
            }
        }
        zeilen << z.join(u'|');
    }
    sqlite3_finalize(s);
    return zeilen;
}

QString importieren(TestDb& t, const QString& ordner, const QString& quelle, const QString& ziel)
{
    try {
        t.db->Execute(QStringLiteral("SELECT * INTO [%1] FROM [%2] IN '%3' 'dBASE III;'").arg(ziel, quelle, ordner), dbFailOnError);
        return QString::number(t.db->RecordsAffected());
    } catch (const DaoError& e) {
        return QStringLiteral("%1: %2").arg(e.Number).arg(e.Description);
    }
}

// The umlauts of the test in a code page: < { } ~ ^ ` stand for Ü ü ö ä ß é.
QByteArray umlaute(const QByteArray& text, bool dos)
{
    QByteArray b = text;
    const char* von = "<{}~^`";
    const char* win = "\xdc\xfc\xf6\xe4\xdf\xe9";
    const char* oem = "\x9a\x81\x94\x84\xe1\x82";
    for (int i = 0; i < 6; ++i)
        b.replace(von[i], dos ? oem[i] : win[i]);
    return b;
}

const QList<Feld> kFelder = {{"NR", 'N', 6, 0},   {"NAME", 'C', 24, 0}, {"BETRAG", 'N', 12, 2}, {"ANTEIL", 'F', 10, 4},
                             {"SEIT", 'D', 8, 0}, {"AKTIV", 'L', 1, 0}, {"NOTIZ", 'M', 10, 0}, {"KURZ", 'C', 3, 0}};

} // namespace

class TstDbfImport : public QObject {
    Q_OBJECT
private slots:
    void jedeFeldartKommtGleichAn_data()
    {
        QTest::addColumn<int>("sprachtreiber");
        QTest::addColumn<bool>("dos");
        QTest::newRow("windows-1252") << 0x57 << false;
        QTest::newRow("DOS 437") << 0x01 << true;
    }

    void jedeFeldartKommtGleichAn()
    {
        QFETCH(int, sprachtreiber);
        QFETCH(bool, dos);
        try {
            TestDb t;
            const QString ordner = t.dir.filePath(QStringLiteral("dbf"));
            QDir().mkpath(ordner);
            const QList<Satz> saetze = {
                {false, {"1", umlaute("M{ller <berweg", dos), "1234.50", "0.1250", "20261226", "T", "1", "abc"}},
                // blank everywhere: an empty date, blank numbers, an unknown logical, no memo
                {false, {"", "", "", "", "", "?", "", ""}},
                {true, {"3", "gel}scht", "9.99", "1", "19990102", "F", "", "del"}},
                {false, {"-42", umlaute("Stra^e  `t`", dos) + QByteArray(3, '\0'), "-0.05", "-1.5e2", "00000000", "n", "2",
                         QByteArray("x\0\0", 3)}},
                {false, {"999999", "                        ", "0", "*******", "2000022", "y", "", umlaute("~~~", dos)}},
            };
            dbfSchreiben(ordner + QStringLiteral("/ADRESSEN.DBF"), quint8(sprachtreiber), kFelder, saetze,
                         {umlaute("Erste Notiz: {ber Gr}^e", dos), QByteArray("zweite\r\nZeile")});
            QCOMPARE(importieren(t, ordner, QStringLiteral("ADRESSEN"), QStringLiteral("Ziel")), QStringLiteral("4"));
            const QStringList erwartet = {
                QStringLiteral("r:1.0|t:M\u00fcller \u00dcberweg|r:1234.5|r:0.125|t:2026-12-26|i:-1|t:Erste Notiz: \u00fcber Gr\u00f6\u00dfe|t:abc"),
                QStringLiteral("null|null|null|null|null|null|null|null"),
                QStringLiteral("r:-42.0|t:Stra\u00dfe  \u00e9t\u00e9|r:-0.05|r:-150.0|null|i:0|t:zweite\r\nZeile|t:x"),
                QStringLiteral("r:999999.0|null|r:0.0|null|null|i:-1|null|t:\u00e4\u00e4\u00e4"),
            };
            QCOMPARE(gespeichert(t, QStringLiteral("Ziel")), erwartet);
        } catch (const DaoError& e) {
            QFAIL(qPrintable(QStringLiteral("Fehler %1: %2").arg(e.Number).arg(e.Description)));
        }
    }

    // Reading a row at once: a memo is read only for the rows that pass the condition, columns
    // from the 64th on come right, and an update of the table is seen by the next read.
    void zeilenweiseLesen()
    {
        try {
            TestDb t;
            const QString ordner = t.dir.filePath(QStringLiteral("dbf"));
            QDir().mkpath(ordner);
            QList<Feld> felder;
            QList<QByteArray> namen;
            for (int i = 0; i < 70; ++i)
                namen << "F" + QByteArray::number(i);
            for (const QByteArray& n : namen)
                felder.append({n.constData(), 'C', 4, 0});
            felder.append({"NOTIZ", 'M', 10, 0});
            QList<Satz> saetze;
            for (int r = 1; r <= 3; ++r) {
                Satz s{false, {}};
                for (int i = 0; i < 70; ++i)
                    s.werte << QByteArray::number(r * 100 + i);
                s.werte << QByteArray::number(r);
                saetze << s;
            }
            dbfSchreiben(ordner + QStringLiteral("/BREIT.DBF"), 0x57, felder, saetze, {"eins", "zwei", "drei"});
            const QString in = QStringLiteral(" IN '%1' 'dBASE III;'").arg(ordner);
            auto rs = t.db->OpenRecordset(QStringLiteral("SELECT F0, F63, F69, NOTIZ FROM BREIT") + in + QStringLiteral(" WHERE F64 = '264'"),
                                          dbOpenSnapshot);
            QVERIFY(!rs->Eof());
            QCOMPARE(rs->GetFields()[0].Value().toString(), QStringLiteral("200"));
            QCOMPARE(rs->GetFields()[1].Value().toString(), QStringLiteral("263"));
            QCOMPARE(rs->GetFields()[2].Value().toString(), QStringLiteral("269"));
            QCOMPARE(rs->GetFields()[3].Value().toString(), QStringLiteral("zwei"));
            rs->MoveNext();
            QVERIFY(rs->Eof());
            rs->Close();

            t.db->Execute(QStringLiteral("UPDATE BREIT") + in + QStringLiteral(" SET F1 = F1 & 'x', F68 = 'neu' WHERE F0 <> '300'"),
                          dbFailOnError);
            QCOMPARE(importieren(t, ordner, QStringLiteral("BREIT"), QStringLiteral("Ziel")), QStringLiteral("3"));
            QCOMPARE(t.own(QStringLiteral("SELECT group_concat(F1 || F68 || F69 || NOTIZ, ',') FROM Ziel")).toString(),
                     QStringLiteral("101xneu169eins,201xneu269zwei,301368369drei"));
        } catch (const DaoError& e) {
            QFAIL(qPrintable(QStringLiteral("Fehler %1: %2").arg(e.Number).arg(e.Description)));
        }
    }

    // A dBASE folder opened as a database and closed again: a database opened afterwards (whose
    // connection may get the same address) copies into that folder as into any other, and
    // nothing of the folder is written into its file.
    void geschlossenerOrdnerBleibtDraussen()
    {
        try {
            TestDb t;
            const QString ordner = t.dir.filePath(QStringLiteral("dbf"));
            QDir().mkpath(ordner);
            t.table(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), dbLong, 0}});
            t.db->Execute(QStringLiteral("INSERT INTO Kunden (Nr) VALUES (7)"), dbFailOnError);
            t.db->Execute(QStringLiteral("SELECT * INTO [ALT] IN '%1' 'dBASE III;' FROM Kunden").arg(ordner), dbFailOnError);
            t.db->Close();
            bool gleich = false;
            for (int versuch = 0; versuch < 20 && !gleich; ++versuch) {
                auto fremd = t.ws().OpenDatabase(ordner, false, false, QStringLiteral("dBASE III;"));
                QVERIFY(fremd->GetTableDefs().Contains(QStringLiteral("ALT")));
                sqlite3* alt = fremd->handle();
                fremd->Close();
                fremd.reset();
                t.db = t.ws().OpenDatabase(t.path);
                gleich = t.db->handle() == alt;
                if (!gleich)
                    t.db->Close();
            }
            if (!gleich)
                QSKIP("the closed connection's address did not come back");
            t.db->Execute(QStringLiteral("SELECT * INTO [NEU] IN '%1' 'dBASE III;' FROM Kunden").arg(ordner), dbFailOnError);
            t.db->GetTableDefs().Refresh();
            QVERIFY(!t.db->GetTableDefs().Contains(QStringLiteral("NEU")));
            QVERIFY(QFile::exists(ordner + QStringLiteral("/NEU.dbf")));
            t.db->Close();
            QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%VIRTUAL%'")).toLongLong(), 0LL);
            // the folder gone, the database opens as before
            QVERIFY(QDir(ordner).removeRecursively());
            t.db = t.ws().OpenDatabase(t.path);
            QCOMPARE(t.own(QStringLiteral("SELECT Nr FROM Kunden")).toLongLong(), 7LL);
        } catch (const DaoError& e) {
            QFAIL(qPrintable(QStringLiteral("Fehler %1: %2").arg(e.Number).arg(e.Description)));
        }
    }
};

QTEST_MAIN(TstDbfImport)
#include "tst_dbfimport.moc"
