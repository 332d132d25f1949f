// Not a test: the report designer on the demo customer list and on the demo address labels
// with its label grid dialog, saved as pictures (reportdesigner_bild <demo folder> <output
// folder>: designer_liste.png, spalteneditor.png, designer_etiketten.png, etikettenraster.png).
#include "ReportDemo.h"

#include "DesignerFlaeche.h"
#include "EtikettenDialog.h"
#include "Gebietsschema.h"
#include "ReportDesigner.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

using namespace Report;

namespace {

// Waits in a nested event loop rather than sleeping, so paint events and due timers are still
// delivered during the wait.
void warten(int ms)
{
    QEventLoop schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    schleife.exec();
}

// Opens the project in the designer through defineLayout and takes the pictures inside the test
// hook, while the designer exists. The result starts as true and turns false when a grab cannot be
// saved; later grabs are then skipped by the && chain.
bool designerBild(const QString& ordner, const QString& datei, int art, const QString& ziel, bool raster)
{
    ReportJob job;
    job.defineFieldStart();
    job.defineVariableStart();
    for (const Testhilfe::Kundenfeld& f : Testhilfe::kKundenfelder) {
        const QString name = QString::fromLatin1(f.name);
        // Number fields get the number pattern as sample value; other types show their own field
        // name.
        const QString text = f.typ == kTypZahl ? ZahlMuster() : name;
        if (art == kArtListe)
            job.defineField(name, text, f.typ);
        else
            job.defineVariable(name, text, f.typ);
    }
    job.defineVariable(QStringLiteral("Allgemeines.AusgabeReportDatum"), Datumszahl(QDateTime(QDate(2026, 12, 26), QTime())),
                       kTypDatum);
    bool ok = true;
    // The hook has to be set before defineLayout, which runs it. It captures locals by reference,
    // so it is replaced by an empty one before this function returns.
    ReportDesigner::setTestlauf([&](ReportDesigner& d) {
        d.resize(1250, 900);
        d.flaeche()->auswaehlen({1, 2});
        if (art == kArtEtikett)
            d.flaeche()->setZoom(1.5);
        warten(400);
        ok = d.grab().save(QDir(ziel).filePath(art == kArtListe ? QStringLiteral("designer_liste.png")
                                                               : QStringLiteral("designer_etiketten.png")));
        if (art == kArtListe) {
            // The table's property dialog with its column editor.
            QTimer::singleShot(300, [&] {
                // Fires inside the event loop of the dialog opened by eigenschaften() below, which
                // is why the timer is started first. The reject() ends that dialog and lets the
                // loop over the objects go on.
                if (auto* e = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    e->resize(900, 560);
                    warten(200);
                    ok = ok && e->grab().save(QDir(ziel).filePath(QStringLiteral("spalteneditor.png")));
                    e->reject();
                }
            });
            for (int i = 0; i < d.projekt().objekte.size(); ++i)
                if (d.projekt().objekte[i].art == Objektart::Tabelle)
                    d.eigenschaften(i);
        }
        if (raster) {
            // Same order as for the column editor: the timer is armed first, then
            // etikettenEinrichten() opens the dialog that it grabs and rejects.
            QTimer::singleShot(300, [&] {
                if (auto* e = qobject_cast<EtikettenDialog*>(QApplication::activeModalWidget())) {
                    ok = ok && e->grab().save(QDir(ziel).filePath(QStringLiteral("etikettenraster.png")));
                    e->reject();
                }
            });
            d.etikettenEinrichten();
        }
    });
    job.defineLayout(nullptr, QStringLiteral("Kunden"), art, QDir(ordner).filePath(datei));
    ReportDesigner::setTestlauf({});
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    SystemgebietsschemaAngleichen();
    QApplication app(argc, argv);
    GebietsschemaEinrichten();
    if (argc < 3)
        return 2;
    const QString ordner = QString::fromLocal8Bit(argv[1]), ziel = QString::fromLocal8Bit(argv[2]);
    // The label run starts only if the list run succeeded, and it alone asks for the grid dialog
    // picture.
    const bool ok = designerBild(ordner, QStringLiteral("Kunden1.LST"), kArtListe, ziel, false)
        && designerBild(ordner, QStringLiteral("Kunden1.LBL"), kArtEtikett, ziel, true);
    return ok ? 0 : 1;
}
