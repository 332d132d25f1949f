// Not a test: the demo customer list in the report preview at "Ganze Seite", saved as a
// picture (reportvorschau_bild <demo folder> <output file> [LST|LBL]).
#include "ReportDemo.h"

#include "Gebietsschema.h"

#include <PreviewWindow.h>
#include <QApplication>
#include <QDialog>
#include <QTimer>

int main(int argc, char** argv)
{
    SystemgebietsschemaAngleichen();
    QApplication app(argc, argv);
    GebietsschemaEinrichten();
    if (argc < 3)
        return 2;
    const QString datei = argc > 3 ? QStringLiteral("Kunden1.") + QString::fromLocal8Bit(argv[3]) : QStringLiteral("Kunden1.LST");
    ReportJob job;
    if (Testhilfe::demoDrucken(job, QString::fromLocal8Bit(argv[1]), datei) < 0)
        return 1;
    std::unique_ptr<QDialog> fenster(job.vorschaufenster(QDir(QString::fromLocal8Bit(argv[1])).filePath(datei), nullptr));
    if (!fenster)
        return 1;
    fenster->resize(1000, 1100);
    fenster->show();
    bool ok = false;
    QTimer::singleShot(800, [&] {
        ok = fenster->grab().save(QString::fromLocal8Bit(argv[2]));
        app.quit();
    });
    app.exec();
    return ok ? 0 : 1;
}
