// The data sheet on a copy of the demo database, reached as a user reaches it: the data centre
// lists the tables and the designed view Lagerbestand, a double click opens them.
#include "Dao.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Programmzustand.h"
#include "tableview/frmTabelle.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
QWidget* ziel(QWidget* grid)
{
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return grid;
}
void tippen(QWidget* grid, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, ziel(grid), c.unicode() < 128 ? Qt::Key(QKeySequence(QString(c.toUpper()))[0].key()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}
QStringList feldLesen(frmTabelle* f, const char* feld)
{
    QStringList texte;
    auto rs = f->Recordset()->Clone();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        texte << (*rs)[QLatin1String(feld)].Value().toString();
    return texte;
}
int spalteVon(frmTabelle* f, const char* feld)
{
    for (int i = 0; i < f->Grid()->columns().Count(); ++i)
        if (f->Grid()->columns()[i]->DataField() == QLatin1String(feld))
            return i;
    return -1;
}
} // namespace

class TestDemoDatenblatt : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    dao::DBEngine m_engine;
    std::unique_ptr<frmMain> m_haupt;
    QString m_pfad;

    frmTabelle* oeffnenUeberZentrale(const QString& art, const QString& anzeige)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i) {
            if (z->Art(i) == art && z->Anzeige(i).contains(anzeige)) {
                z->setAktuelleZeile(i);
                const auto vorher = m_haupt->MDIBereich()->findChildren<frmTabelle*>();
                emit z->Grid()->DblClick();
                for (frmTabelle* f : m_haupt->MDIBereich()->findChildren<frmTabelle*>())
                    if (!vorher.contains(f))
                        return f;
            }
        }
        return nullptr;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_ordner = std::make_unique<QTemporaryDir>();
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), m_ordner->filePath(name)));
        m_pfad = m_ordner->filePath(QStringLiteral("Datora-Demo.mdb"));
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(m_pfad);
        gDatenbankPfad = m_pfad;
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }
    void cleanup()
    {
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        m_ordner.reset();
    }

    long long zahl(const QString& sql)
    {
        auto rs = gDatenbank->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->GetFields()[0].Value().toLongLong();
    }

    void entworfeneAnsichtLagerbestand()
    {
        frmTabelle* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Lagerbestand"));
        QVERIFY(f);
        TDBGrid* g = f->Grid();
        QCOMPARE(f->windowTitle(), QStringLiteral("Lagerbestand"));
        QCOMPARE(g->Caption(), QStringLiteral("Artikel und Bestand"));
        QCOMPARE(g->columns().Count(), 6);
        QCOMPARE(g->columns()[0]->Caption(), QStringLiteral("Art.-Nr."));
        QVERIFY(g->columns()[0]->Locked());
        QVERIFY(!g->columns()[1]->Locked());
        QVERIFY(g->columns()[5]->Locked());
        QVERIFY(g->ColumnFooters());
        const long long bestand = zahl(QStringLiteral("SELECT Sum(Bestand) FROM Artikel"));
        QCOMPARE(g->columns()[4]->FooterText(), QLocale().toString(bestand));
        QCOMPARE(g->columns()[5]->FooterText(), QLocale().toString(zahl(QStringLiteral("SELECT Sum(Mindestbestand) FROM Artikel"))));
        QCOMPARE(g->Styles(QStringLiteral("OddRow")).BackColor(), quint32(15132390));
        QCOMPARE(g->Styles(QStringLiteral("Footing")).ForeColor(), quint32(8388608));
        // A changed stock updates its total and the file.
        g->setBookmark(g->LesezeichenVonPosition(0));
        const QString nummer = g->columns()[0]->CellText(g->Bookmark());
        const long long alt = g->columns()[4]->CellValue(g->Bookmark()).toLongLong();
        g->setCol(4);
        tippen(g, QStringLiteral("13"));
        QVERIFY(g->Update());
        QCOMPARE(g->columns()[4]->FooterText(), QLocale().toString(bestand - alt + 13));
        gDatenbank->Close();
        auto db = m_engine.Workspaces(0).OpenDatabase(m_pfad);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Bestand FROM Artikel WHERE ArtikelNr = '%1'").arg(nummer));
        QCOMPARE(rs->GetFields()[0].Value().toInt(), 13);
        db->Close();
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(m_pfad);
    }

    void standardansichtFilterUndSortierung()
    {
        frmTabelle* f = oeffnenUeberZentrale(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden"));
        QVERIFY(f);
        TDBGrid* g = f->Grid();
        QCOMPARE(f->windowTitle(), QStringLiteral("Standard-Tabelle Kunden"));
        const long long muellers = zahl(QString::fromUtf8("SELECT Count(*) FROM Kunden WHERE Nachname = 'Müller'"));
        const long long alle = zahl(QStringLiteral("SELECT Count(*) FROM Kunden"));
        QVERIFY(muellers > 0);
        // A new customer written in capitals, saved through the toolbar.
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        g->setCol(spalteVon(f, "Nachname"));
        tippen(g, QString::fromUtf8("MÜLLER"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(!f->Eingabemodus());
        QCOMPARE(f->Recordset()->RecordCount(), alle + 1);

        g->setCol(spalteVon(f, "Nachname"));
        g->setFilterActive(true);
        tippen(g, QString::fromUtf8("Mü*"));
        QTRY_COMPARE(feldLesen(f, "Nachname").size(), int(muellers + 1));
        QVERIFY(feldLesen(f, "Nachname").contains(QString::fromUtf8("MÜLLER")));
        QCOMPARE(feldLesen(f, "Nachname").count(QString::fromUtf8("Müller")), int(muellers));
        QTest::keyClick(ziel(g), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ziel(g), Qt::Key_Backspace);
        QTRY_COMPARE(feldLesen(f, "Nachname").size(), int(alle + 1));

        // In German order an umlaut sorts with its letter: the first letters never go back.
        auto ersteBuchstaben = [&] {
            QString folge;
            for (const QString& n : feldLesen(f, "Nachname"))
                folge += n.left(1).normalized(QString::NormalizationForm_D).left(1).toUpper();
            return folge;
        };
        emit g->HeadClick(spalteVon(f, "Nachname"));
        QString auf = ersteBuchstaben();
        QVERIFY(std::is_sorted(auf.begin(), auf.end()));
        emit g->HeadClick(spalteVon(f, "Nachname"));
        QString ab = ersteBuchstaben();
        QVERIFY(std::is_sorted(ab.rbegin(), ab.rend()));
    }
};

QTEST_MAIN(TestDemoDatenblatt)
#include "tst_demo_datenblatt.moc"
