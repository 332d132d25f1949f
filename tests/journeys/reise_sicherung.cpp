// Journey: backup and restore in the window with the append option (DATORA.INI [Datensicherung]
// SicherungmitAnfügeOption=True), from the file menu. The database is backed up through Datei >
// Sichern..., a customer is changed in the data sheet, and Datei > Rücksichern... brings the
// backup back: the restored file equals the archive's entry and the file at the backup, the data
// sheet shows the old value again, and the replaced file is kept as a safety copy. Archives whose
// entries point outside the data folder ("../..", an absolute path) are refused: the list stays
// empty with the reason, the run cannot be started, and nothing is written anywhere.
#include "Fahrer.h"

#include "BrantorAllgemein.h"
#include "Ordner.h"
#include "ZTXPButton.h"
#include "tableview/frmTabelle.h"

#include <QDirIterator>
#include <QProcess>

namespace {
QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QString python(const QString& programm)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), programm});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}
// The window's buttons are the program's own button control, not push buttons.
ZTXPButton* knopf(QWidget* w, const QString& beschriftung)
{
    for (ZTXPButton* k : w->findChildren<ZTXPButton*>())
        if (k->isVisible() && reise::ohneKuerzel(k->Caption()) == beschriftung)
            return k;
    return nullptr;
}
QStringList alleDateien(const QString& ordner)
{
    QStringList dateien;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        dateien << it.next();
    dateien.sort();
    return dateien;
}
// Whether a label of the window shows a text that holds `text` (its lines read as one).
bool zeigt(QWidget* w, const QString& text)
{
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && QString(l->text()).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).contains(text))
            return true;
    return false;
}
QString lage(reise::Fahrer& f)
{
    return f.gezeigt().join(QStringLiteral(" | ")) + QStringLiteral(" // ") + f.unerwartet().join(QStringLiteral(" | "));
}
} // namespace

class ReiseSicherung : public QObject {
    Q_OBJECT

    // Datei > Sichern... or Rücksichern...: `fuehren` works the window while it is open; the
    // window is then closed with "Schließen".
    static void fenster(reise::Fahrer& f, bool sichern, const std::function<void(QWidget*)>& fuehren)
    {
        bool gesehen = false;
        f.erwarteFenster(QStringLiteral("ZipSicherungNeu"), [&](QWidget* w) {
            gesehen = true;
            QVERIFY(f.warte([&] { return knopf(w, QStringLiteral("Schließen")); }));
            fuehren(w);
            f.klicke(knopf(w, QStringLiteral("Schließen")));
        });
        QVERIFY(f.menue(QStringLiteral("Datei"), sichern ? QStringLiteral("Sichern") : QStringLiteral("Rücksichern")));
        QVERIFY2(f.warte([&] { return gesehen && !QApplication::activeModalWidget() && gDatenbank; }, 30000), qPrintable(lage(f)));
    }

    // The Ort the data sheet of the customers shows for customer 1 (opened from the data centre).
    static QString ortImDatenblatt(reise::Fahrer& f, frmTabelle** blatt = nullptr)
    {
        frmTabelle* b = nullptr;
        if (!f.warte([&] { return (b = f.fenster<frmTabelle>()) != nullptr || f.zentraleOeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden")); })
            || !f.warte([&] { return (b = f.fenster<frmTabelle>()) != nullptr && b->Grid()->VisibleRows() > 0; }))
            return QStringLiteral("<kein Datenblatt>");
        if (blatt)
            *blatt = b;
        TDBGrid* g = b->Grid();
        const int z = reise::Fahrer::zeileMit(g, reise::Fahrer::spalte(g, QStringLiteral("KundenNr")), QStringLiteral("1"));
        return z < 0 ? QStringLiteral("<Kunde 1 fehlt>") : reise::Fahrer::zeigt(g, reise::Fahrer::spalte(g, QStringLiteral("Ort")), z);
    }

private slots:
    void sichernAendernRuecksichern()
    {
        reise::Fahrer f;
        const QString sicherung = f.pfad(QStringLiteral("Sicherung"));
        QDir().mkpath(sicherung);
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("SicherungmitAnfügeOption"), QStringLiteral("True"),
                                  ProgrammIniPfad());
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("SicherungsLaufwerk"), sicherung + QLatin1Char('/'),
                                  ProgrammIniPfad());
        QVERIFY(f.startenMitDemo());
        const QString archiv = sicherung + QStringLiteral("/DatoraSicherungAlles.ZIP");

        // Datei > Sichern...: the set "Alles" with every file chosen, then "Sichern".
        QByteArray gesichert;
        fenster(f, true, [&](QWidget* w) {
            ZTXPButton* sichern = knopf(w, QStringLiteral("Sichern"));
            QVERIFY(sichern && sichern->Enabled());
            gesichert = inhalt(f.demo()); // the database is closed while the window is open
            f.klicke(sichern);
            QVERIFY2(f.warte([&] { return QFile::exists(archiv) && sichern->Enabled() == false; }, 20000), qPrintable(lage(f)));
            QVERIFY2(zeigt(w, QStringLiteral(" Bytes wurden komprimiert zu ")), qPrintable(lage(f)));
        });
        QVERIFY(QFile::exists(archiv));
        QVERIFY(!gesichert.isEmpty());
        const QString imArchiv = python(QStringLiteral("import zipfile, hashlib\nz = zipfile.ZipFile('%1')\n"
                                                       "print(hashlib.sha256(z.read('Datora-Demo.mdb')).hexdigest())").arg(archiv)).trimmed();
        QCOMPARE(imArchiv, QString::fromLatin1(QCryptographicHash::hash(gesichert, QCryptographicHash::Sha256).toHex()));

        // The user changes customer 1 in the data sheet and leaves the row.
        frmTabelle* blatt = nullptr;
        QCOMPARE(ortImDatenblatt(f, &blatt), QStringLiteral("Frankfurt am Main"));
        TDBGrid* g = blatt->Grid();
        f.klickeZelle(g, reise::Fahrer::spalte(g, QStringLiteral("Ort")),
                      reise::Fahrer::zeileMit(g, reise::Fahrer::spalte(g, QStringLiteral("KundenNr")), QStringLiteral("1")));
        f.tippe(QStringLiteral("Anderswo")); // the first key opens the cell with what it types
        f.taste(Qt::Key_Down);
        QCOMPARE(reise::wertAusDatei(f.demo(), QStringLiteral("SELECT Ort FROM Kunden WHERE KundenNr = 1")), QStringLiteral("Anderswo"));

        // Datei > Rücksichern...: the open data sheet is closed after asking; the set "Alles",
        // the preselection "Aktuelle Datenbank", "Rücksichern", the question answered with OK.
        QByteArray geaendert;
        f.erwarteMeldung(QStringLiteral("Sollen alle Fenster jetzt geschlossen werden?"), QMessageBox::Yes);
        fenster(f, false, [&](QWidget* w) {
            geaendert = inhalt(f.demo());
            ZTXPButton* ruecksichern = knopf(w, QStringLiteral("Rücksichern"));
            QVERIFY(ruecksichern && !ruecksichern->Enabled()); // no set chosen yet
            QVERIFY(f.klicke(QStringLiteral("Alles"), w));
            QVERIFY(f.klicke(QStringLiteral("Aktuelle Datenbank"), w));
            QVERIFY(ruecksichern->Enabled());
            f.erwarteMeldung(QStringLiteral("Rücksicherung jetzt durchführen?"), QMessageBox::Ok);
            f.erwarteMeldung(QStringLiteral("Die Rücksicherung wurde ordnungsgemäß beendet."), QMessageBox::Ok);
            f.klicke(ruecksichern);
            QVERIFY2(f.warte([&] { return f.alleErwartetenGekommen() && QApplication::activeModalWidget() == w; }, 20000), qPrintable(lage(f)));
            QVERIFY(zeigt(w, QStringLiteral("1 Dateien mit %1 Bytes wurden bearbeitet/entpackt").arg(QLocale().toString(gesichert.size()))));
        });
        QVERIFY(geaendert != gesichert);
        QCOMPARE(inhalt(f.demo()), gesichert);
        QCOMPARE(ortImDatenblatt(f), QStringLiteral("Frankfurt am Main"));
        // The file it replaced is kept as a safety copy under Backup/<run>/.
        const QStringList kopien = alleDateien(f.pfad(QStringLiteral("Backup")));
        QCOMPARE(kopien.size(), 1);
        QVERIFY(kopien.first().endsWith(QStringLiteral("/Datora-Demo.mdb")));
        QVERIFY(inhalt(kopien.first()) == geaendert);

        // Hostile archives in place of the backup: an entry in the folder above the data folder,
        // an absolute one. The restore lists nothing, says why, and cannot be started; nothing
        // is written (the journey's own folder holds the data folder and both targets).
        const QString oben = QFileInfo(f.daten() + QStringLiteral("/..")).absoluteFilePath();
        const QString absolut = oben + QStringLiteral("/Fremd/Absolut.MDB");
        QDir().mkpath(oben + QStringLiteral("/Fremd"));
        const QStringList vorher = alleDateien(oben);
        for (const QString& eintrag : {QStringLiteral("../Boese.MDB"), absolut}) {
            QFile::remove(archiv);
            QVERIFY(python(QStringLiteral("import zipfile\nz = zipfile.ZipFile('%1', 'w')\nz.writestr('Datora-Demo.mdb', b'y' * 4096)\n"
                                          "z.writestr(zipfile.ZipInfo('%2'), b'x' * 4096)\nz.close()\n"
                                          "print(zipfile.ZipFile('%1').namelist())").arg(archiv, eintrag))
                        .contains(eintrag));
            f.erwarteMeldung(QStringLiteral("Sollen alle Fenster jetzt geschlossen werden?"), QMessageBox::Yes);
            fenster(f, false, [&](QWidget* w) {
                QVERIFY(f.klicke(QStringLiteral("Alles"), w));
                QVERIFY(f.klicke(QStringLiteral("Alle"), w));
                const qint64 gelistet = w->findChild<TDBGrid*>()->ApproxCount();
                const bool gesagt = zeigt(w, QStringLiteral("Der Sicherungssatz enthält den Eintrag \"%1\", der außerhalb des Zielverzeichnisses").arg(eintrag));
                // The user tries "Rücksichern" anyway; where it can be started, every question is
                // answered with OK.
                ZTXPButton* ruecksichern = knopf(w, QStringLiteral("Rücksichern"));
                const bool frei = ruecksichern->Enabled();
                if (frei) {
                    f.erwarteMeldung(QStringLiteral("Rücksicherung jetzt durchführen?"), QMessageBox::Ok);
                    f.erwarteMeldung(QStringLiteral("Die Rücksicherung wurde"), QMessageBox::Ok);
                }
                f.klicke(ruecksichern);
                QVERIFY(f.warte([&] { return f.alleErwartetenGekommen() && QApplication::activeModalWidget() == w; }, 20000));
                QCOMPARE(gelistet, 0);
                QVERIFY2(gesagt, qPrintable(eintrag));
                QVERIFY(!frei);
            });
            QCOMPARE(inhalt(f.demo()), gesichert);
            QCOMPARE(alleDateien(oben), vorher);
            QVERIFY(!QFile::exists(absolut) && !QFile::exists(oben + QStringLiteral("/Boese.MDB")));
            QCOMPARE(ortImDatenblatt(f), QStringLiteral("Frankfurt am Main"));
        }

        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ReiseSicherung)
#include "reise_sicherung.moc"
