// Journey: the customers exported to a dBASE IV folder and to an Excel 5 workbook through
// Bearbeiten > Export, the kind chosen in the real file dialog's "Dateityp"; the files read by
// the independent readers hold every value; both imported back through Bearbeiten > Import
// into new tables that equal the customers.
#include "Fahrer.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>

namespace {
const QString kSpalten = QStringLiteral("KundenNr, Nachname, Vorname, Ort, PLZ, substr(Geburtstag, 1, 10)");

QString python(const QString& programm)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), programm}); // Debian's, with dbfread and xlrd
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}
// The customers as the demo holds them, one line a customer: Nr|Nachname|Vorname|Ort|PLZ|date.
QStringList kundenZeilen(const QString& db, const QString& tabelle)
{
    QStringList zeilen;
    for (const auto& z : reise::ausDatei(db, QStringLiteral("SELECT %1 FROM [%2] ORDER BY KundenNr").arg(kSpalten, tabelle)))
        zeilen << z.join(QLatin1Char('|'));
    return zeilen;
}
} // namespace

class ReiseExport : public QObject {
    Q_OBJECT

    // Bearbeiten > Export (or Import): the other file chosen with its kind in the file dialog,
    // the table picked, the target named, the command confirmed.
    // `anzahl` -1: the copy is refused with the message `fehler`.
    static void uebertragen(reise::Fahrer& f, bool import, const QString& typ, const QString& datei, const QString& quelle,
                            const QString& ziel, int anzahl, const QString& fehler = QString())
    {
        bool gesehen = false;
        f.erwarteFenster(QStringLiteral("frmImportTabellen"), [&](QWidget* w) {
            gesehen = true;
            f.erwarteDateidialog(typ, datei);
            QVERIFY(f.klicke(import ? QStringLiteral("Importdatei wählen") : QStringLiteral("Exportdatei wählen"), w));
            QVERIFY(f.warte([&] { return f.alleErwartetenGekommen(); }));
            QVERIFY(f.klickeEintrag(f.finde<QListWidget>(QStringLiteral("List1_0"), w), quelle));
            f.eintippen(f.finde<QLineEdit>(QStringLiteral("Text1"), w), ziel);
            f.erwarteMeldung(QStringLiteral("SELECT * INTO [") + ziel + QLatin1Char(']'));
            f.erwarteMeldung(anzahl >= 0 ? QStringLiteral("Es wurden %1 Datensätze hinzugefügt!").arg(anzahl) : fehler);
            QVERIFY(f.klicke(import ? QStringLiteral("Importieren") : QStringLiteral("Exportieren"), w));
            const bool fertig = f.warte([&] { return f.alleErwartetenGekommen(); }, 30000);
            QVERIFY(f.klicke(QStringLiteral("Abbruch"), w));
            QVERIFY2(fertig, qPrintable(f.gezeigt().join(QStringLiteral(" | ")) + QStringLiteral(" // ") + f.unerwartet().join(QStringLiteral(" | "))));
        });
        QVERIFY(f.menue(QStringLiteral("Bearbeiten"), import ? QStringLiteral("Import") : QStringLiteral("Export")));
        QVERIFY(f.warte([&] { return gesehen && !QApplication::activeModalWidget(); }, 30000));
    }

private slots:
    void dbaseUndExcel()
    {
        reise::Fahrer f;
        // The folder and the workbook the user exports into (the dialog opens existing files).
        const QString ordner = f.pfad(QStringLiteral("Austausch"));
        QDir().mkpath(ordner);
        const QString mappe = ordner + QStringLiteral("/Kunden.xls");
        {
            dao::DBEngine engine;
            auto db = engine.Workspaces(0).OpenDatabase(f.demo());
            db->Execute(QStringLiteral("SELECT KundenNr INTO LEER IN '%1/' 'dBASE IV;' FROM Kunden WHERE KundenNr = 0").arg(ordner), dao::dbFailOnError);
            db->Execute(QStringLiteral("SELECT KundenNr INTO LEER IN '%1' 'Excel 5.0;' FROM Kunden WHERE KundenNr = 0").arg(mappe), dao::dbFailOnError);
            db->Close();
        }
        const QString leer = QDir(ordner).entryInfoList({QStringLiteral("LEER.*")}, QDir::Files).value(0).absoluteFilePath();
        QVERIFY(!leer.isEmpty() && QFile::exists(mappe));

        QVERIFY(f.startenMitDemo());
        QStringList kunden = kundenZeilen(f.demo(), QStringLiteral("Kunden"));
        QCOMPARE(kunden.size(), 150);

        // Three customers are called "Yılmaz": the dotless i has no place in the dBASE file's code
        // page. The export says so, naming the character and the field.
        uebertragen(f, false, QStringLiteral("dBase IV"), leer, QStringLiteral("Kunden"), QStringLiteral("KUNDEN"), -1,
                    QStringLiteral("Das Zeichen 'ı' im Feld 'NACHNAME' kann in der Codepage windows-1252"));
        // The user writes the name the way the file can hold it (Globales Ändern), and exports again.
        bool gesehen = false;
        f.erwarteFenster(QStringLiteral("frmGlobal"), [&](QWidget* w) {
            gesehen = true;
            QVERIFY(f.waehle(f.finde<QComboBox>(QStringLiteral("Tabelle"), w), QStringLiteral("Kunden")));
            f.eintippen(f.finde<QPlainTextEdit>(QStringLiteral("SuchVorschrift"), w), QStringLiteral("Nachname = 'Yılmaz'"));
            f.taste(Qt::Key_Tab);
            QVERIFY(f.waehle(f.finde<QComboBox>(QStringLiteral("UpdateFeld"), w), QStringLiteral("Nachname")));
            f.eintippen(f.finde<QComboBox>(QStringLiteral("UpdateText"), w), QStringLiteral("Yilmaz"));
            QVERIFY(f.klicke(QStringLiteral("Hinzufügen"), w));
            f.erwarteMeldung(QStringLiteral("Betroffene Datensätze: 3"), QMessageBox::Yes);
            f.erwarteMeldung(QStringLiteral("Es wurden 3 Datensätze bearbeitet!"));
            QVERIFY(f.klicke(QStringLiteral("Ändern"), w));
            QVERIFY(f.klicke(QStringLiteral("Abbruch"), w));
        });
        QVERIFY(f.menue(QStringLiteral("Bearbeiten"), QStringLiteral("Globales Ändern")));
        QVERIFY(f.warte([&] { return gesehen && !QApplication::activeModalWidget(); }));
        kunden = kundenZeilen(f.demo(), QStringLiteral("Kunden"));
        uebertragen(f, false, QStringLiteral("dBase IV"), leer, QStringLiteral("Kunden"), QStringLiteral("KUNDEN"), 150);
        uebertragen(f, false, QStringLiteral("Excel 5.0"), mappe, QStringLiteral("Kunden"), QStringLiteral("KUNDEN"), 150);

        // The independent readers see every customer.
        const QString dbf = QDir(ordner).entryInfoList({QStringLiteral("KUNDEN.DBF"), QStringLiteral("kunden.dbf")}, QDir::Files)
                                .value(0).absoluteFilePath();
        QVERIFY(!dbf.isEmpty());
        const QString ausDbf = python(QStringLiteral("import dbfread\nfor r in dbfread.DBF('%1', encoding='cp1252'):\n"
                                                     " print(r['KUNDENNR'], r['NACHNAME'], r['ORT'], sep='|')").arg(dbf));
        const QString ausXls = python(QStringLiteral("import xlrd\ns = xlrd.open_workbook('%1').sheet_by_name('KUNDEN')\n"
                                                     "for i in range(1, s.nrows): print(int(s.cell_value(i, 0)), s.cell_value(i, 3), s.cell_value(i, 6), sep='|')")
                                          .arg(mappe));
        for (const QString& z : kunden) {
            const QStringList t = z.split(QLatin1Char('|'));
            const QString erwartet = t[0] + QLatin1Char('|') + t[1] + QLatin1Char('|') + t[3];
            QVERIFY2(ausDbf.contains(erwartet), qPrintable(erwartet + QStringLiteral(" fehlt in der DBF-Datei: ") + ausDbf.left(300)));
            QVERIFY2(ausXls.contains(erwartet), qPrintable(erwartet + QStringLiteral(" fehlt in der Arbeitsmappe: ") + ausXls.left(300)));
        }

        // Both back into the database, as new tables equal to the customers.
        uebertragen(f, true, QStringLiteral("dBase IV"), dbf, QStringLiteral("KUNDEN"), QStringLiteral("KundenAusDbase"), 150);
        uebertragen(f, true, QStringLiteral("Excel 5.0"), mappe, QStringLiteral("KUNDEN"), QStringLiteral("KundenAusExcel"), 150);
        QCOMPARE(kundenZeilen(f.demo(), QStringLiteral("KundenAusDbase")), kunden);
        QCOMPARE(kundenZeilen(f.demo(), QStringLiteral("KundenAusExcel")), kunden);

        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ReiseExport)
#include "reise_export.moc"
