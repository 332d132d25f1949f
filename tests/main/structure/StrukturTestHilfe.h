#pragma once
// Fixtures of the structure windows' tests: a database opened as the program's own, modal
// windows acted on when they come up, cells typed as a user types them, raw file checks.
#include "../mainwindow/Umgebung.h"
#include "mainwindow/HauptfensterLayout.h"
#include "startup/Programmzustand.h"
#include "structure/frmStruktur.h"

#include "XArrayDB.h"

#include "Dao.h"
#include "Meldungen.h"
#include "TDBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sqlite3.h>

inline QString T(const char* s) { return QString::fromUtf8(s); }

struct OffeneDatenbank {
    QTemporaryDir ordner;
    QString pfad;
    explicit OffeneDatenbank(const QString& name = T("daten.mdb")) : pfad(ordner.filePath(name))
    {
        gDatenbank = gArbeitsbereich->CreateDatabase(pfad);
        gDatenbankPfad = pfad;
        gDatenbankTyp = 1;
        gIsamTypen = {QString(), T("dBASE III;"), T("dBASE IV;"), T("dBASE 5;"), T("FoxPro 2.0;"), T("FoxPro 2.5;"), T("FoxPro 2.6;"),
                      T("FoxPro 3.0;"), T("Paradox 3.x;"), T("Paradox 4.x;"), T("Paradox 5.x;"), T("Excel 3.0;"), T("Excel 4.0;"),
                      T("Excel 5.0;")};
    }
    // The program started on the database, as a user starts it.
    void programmStarten()
    {
        gDatenbank->Close();
        gDatenbank.reset();
        umgebung::vorbereiten(ordner.filePath(T("programm")));
        umgebung::starten({T("MDB:") + pfad});
        QVERIFY(gDatenbank);
        m_programm = true;
    }
    ~OffeneDatenbank()
    {
        if (m_programm)
            umgebung::beenden();
        while (gArbeitsbereich->TransactionLevel() > 0)
            gArbeitsbereich->Rollback();
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
    }
    dao::Database& db() { return *gDatenbank; }
    // A table of (name, type, size) fields.
    dao::TableDefPtr tabelle(const QString& name, const QList<std::tuple<QString, int, int>>& felder)
    {
        auto td = db().CreateTableDef(name);
        for (const auto& [n, t, s] : felder)
            td->GetFields().Append(td->CreateField(n, t, s));
        db().GetTableDefs().Append(td);
        return db().GetTableDefs().Item(name);
    }
    void index(const QString& tabelle, const QString& name, const QStringList& felder, bool primaer, bool eindeutig = false)
    {
        auto& td = db().GetTableDefs()[tabelle];
        auto ix = td.CreateIndex(name);
        ix->SetPrimary(primaer);
        ix->SetUnique(eindeutig);
        for (const QString& f : felder) {
            auto xf = ix->CreateField(f.mid(1));
            if (f.startsWith(QLatin1Char('-')))
                xf->SetAttributes(dao::dbDescending);
            ix->GetFields().Append(xf);
        }
        td.GetIndexes().Append(ix);
    }
    void relation(const QString& name, const QString& basis, const QString& feld, const QString& fremd, const QString& fremdfeld,
                  long attribute = 0)
    {
        auto r = db().CreateRelation(name, basis, fremd, attribute);
        auto f = r->CreateField(feld);
        f->SetForeignName(fremdfeld);
        r->GetFields().Append(f);
        db().GetRelations().Append(r);
    }
    // The first value of a statement, read by SQLite itself on the file.
    QString roh(const QString& sql) const
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        QString out = T("<fehler>");
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(s);
            out = rc == SQLITE_ROW ? (sqlite3_column_type(s, 0) == SQLITE_NULL
                                          ? T("<null>")
                                          : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))))
                                   : rc == SQLITE_DONE ? QString() : T("<fehler>");
        }
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out;
    }
    // What the sqlite3 shell's checks say about the file.
    void dateiPruefen() const
    {
        QCOMPARE(roh(T("PRAGMA integrity_check")), T("ok"));
        QCOMPARE(roh(T("PRAGMA foreign_key_check")), QString());
    }
    bool m_programm = false;
    QByteArray pruefsumme() const
    {
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

// Runs `tun` on the window of class W as soon as it is shown (a modal window blocks the caller).
template <class W>
void wennOffen(std::function<void(W&)> tun)
{
    auto* uhr = new QTimer;
    uhr->setInterval(10);
    QObject::connect(uhr, &QTimer::timeout, [uhr, tun] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<W*>(w); f && f->isVisible()) {
                uhr->stop();
                uhr->deleteLater();
                tun(*f);
                return;
            }
    });
    uhr->start();
}

// Types `text` into a cell as a user does: the cell becomes current, its editor opens, the
// text replaces what it holds (a list cell takes the entry of that text).
inline void zelleTippen(TDBGrid* g, const QVariant& zeile, int spalte, const QString& text)
{
    g->setFocus();
    if (!zeile.isNull())
        QVERIFY(g->setBookmark(zeile));
    QVERIFY(g->setCol(spalte));
    g->setEditActive(true);
    for (QComboBox* c : g->findChildren<QComboBox*>())
        if (c->isVisible()) {
            const int i = c->findText(text);
            QVERIFY2(i >= 0, qPrintable(text));
            c->setCurrentIndex(i);
            emit c->activated(i);  // as a choice of the user
            return;
        }
    for (QLineEdit* e : g->findChildren<QLineEdit*>())
        if (e->isVisible()) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, text);
            return;
        }
    QFAIL("kein Zelleneditor");
}

// The structure generator reached through the main window's command; `tun` acts in it, then
// it is closed.
inline void imGenerator(std::function<void(frmStruktur&)> tun)
{
    bool gesehen = false;
    wennOffen<frmStruktur>([tun, &gesehen](frmStruktur& g) {
        gesehen = true;
        tun(g);
        if (g.isVisible())
            g.close();
    });
    umgebung::klicken(kBandBearbeiten, T("bearbeitenstrukturgenerator"));
    QVERIFY(gesehen);
}

// The generator's row of an object by its name.
inline int generatorZeile(frmStruktur& g, const QString& name)
{
    for (int z = 0; z <= g.Objektliste()->UpperBound(1); ++z)
        if (g.Objektliste()->Value(z, 1).toString() == name)
            return z;
    return -1;
}

// The script's report as a test failure when it was not met.
#define SKRIPT_ERFUELLT(skript) QVERIFY2((skript).erfuellt(), qPrintable((skript).bericht()))
