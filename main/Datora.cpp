// Process entry of Datora: the Qt application around the start-up sequence.
#include "startup/Start.h"
#include "Gebietsschema.h"
#include "Schriftvorbereitung.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SchriftkonfigurationVorladen();
    SystemgebietsschemaAngleichen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Datora"));
    QStringList argumente = QApplication::arguments();
    argumente.removeFirst();
    Main(argumente);
    return QApplication::exec();
}
