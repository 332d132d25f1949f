// Not a test: starts the program on a database, opens the structure editor on one of its tables
// through the main window and the structure generator, and saves the window as a picture
// (strukturbild <database> <table> <file.png> [umbaufrage]). With "umbaufrage" it changes the
// size of the table's first text field, leaves the row, and pictures the rebuild question
// "Strukturänderung" as it stands on the screen (<file>-frage.png: the whole X screen, so run it
// under Xvfb with a window manager to see what the user sees) and as the box paints itself
// (<file>-box.png); the question is answered No and nothing changes.
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/frmMain.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"
#include "structure/frmStruktur.h"
#include "structure/frmTabellenStruktur.h"

#include "ActiveBar2.h"
#include "Ordner.h"
#include "XArrayDB.h"
#include "TDBGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
// Changes the size of the first text field, leaves the row and pictures the question; 0 when
// the question came and both pictures were written.
int umbaufrageZeigen(frmTabellenStruktur& f, const QString& bild)
{
    TDBGrid* g = f.TDBGrid1[0];
    XArrayDB* a = g->Array();
    int zeile = -1;
    for (int z = 0; z <= a->UpperBound(1) && zeile < 0; ++z)
        if (a->Value(z, frmTabellenStruktur::spTyp).toInt() == 10)
            zeile = z;
    if (zeile < 0 || !g->setBookmark(zeile) || !g->setCol(frmTabellenStruktur::spGroesse))
        return 1;
    g->setEditActive(true);
    QLineEdit* zelle = nullptr;
    for (QLineEdit* e : g->findChildren<QLineEdit*>())
        if (e->isVisible())
            zelle = e;
    if (!zelle)
        return 1;
    zelle->setText(QString::number(qMax(1, a->Value(zeile, frmTabellenStruktur::spGroesse).toInt() - 1)));
    emit zelle->textEdited(zelle->text());
    int ergebnis = 1;
    QString stamm = bild;
    if (stamm.endsWith(QLatin1String(".png")))
        stamm.chop(4);
    auto* uhr = new QTimer;
    uhr->setInterval(200);
    QObject::connect(uhr, &QTimer::timeout, [&, uhr] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->windowTitle() != QString::fromUtf8("Struktur\u00e4nderung"))
            return;
        uhr->stop();
        uhr->deleteLater();
        // What the screen shows, after the box had its time to paint.
        QTimer::singleShot(800, box, [&, box] {
            const bool schirm = QGuiApplication::primaryScreen()->grabWindow(0).save(stamm + QStringLiteral("-frage.png"));
            const bool selbst = box->grab().save(stamm + QStringLiteral("-box.png"));
            ergebnis = schirm && selbst ? 0 : 1;
            box->button(QMessageBox::No)->click();
        });
    });
    uhr->start();
    g->Update();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &esc);
    QCoreApplication::sendEvent(g, &esc);
    return ergebnis;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "strukturbild <Datenbank> <Tabelle> <Bild.png> [umbaufrage]\n");
        return 2;
    }
    const QString datenbank = QString::fromLocal8Bit(argv[1]);
    const QString tabelle = QString::fromLocal8Bit(argv[2]);
    const QString bild = QString::fromLocal8Bit(argv[3]);
    const bool frage = argc > 4 && QString::fromLocal8Bit(argv[4]) == QLatin1String("umbaufrage");
    ProgrammOrdnerSetzen(QStringLiteral(DATORA_BIN_DIR));
    Dienste().InfoboxZeigen = [] {};
    Dienste().InfoboxEntladen = [] {};
    Main({QStringLiteral("MDB:") + datenbank});
    int rc = 1;
    QTimer::singleShot(300, [&] {
        // The generator is modal: the editor is opened from inside it, then pictured.
        QTimer::singleShot(300, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<frmStruktur*>(w); g && g->isVisible()) {
                    for (int z = 0; z <= g->Objektliste()->UpperBound(1); ++z)
                        if (g->Objektliste()->Value(z, 1).toString() == tabelle)
                            g->TDBGrid1->setBookmark(z);
                    QTimer::singleShot(500, [&, g] {
                        for (QWidget* e : QApplication::topLevelWidgets())
                            if (auto* f = qobject_cast<frmTabellenStruktur*>(e); f && f->isVisible()) {
                                QApplication::processEvents();
                                rc = f->grab().save(bild) ? 0 : 1;
                                if (frage && umbaufrageZeigen(*f, bild) != 0)
                                    rc = 1;
                                f->close();
                            }
                        g->close();
                        QTimer::singleShot(0, [] { QApplication::quit(); });
                    });
                    g->Command1_Click(1);
                }
        });
        frmMain* m = frmMain::Instanz();
        m->Leiste()->clickTool(m->Leiste()->tool(QString::fromUtf8(kBandBearbeiten), QStringLiteral("bearbeitenstrukturgenerator")));
    });
    app.exec();
    if (frmMain* m = frmMain::Instanz()) {
        m->close();
        delete m;
    }
    gDatenbank.reset();
    return rc;
}
