// How the structure generator is reached: the main window's command
// "bearbeitenstrukturgenerator" and the data centre's ways to it; and the import and export
// window of the commands "bearbeitenimport" and "bearbeitenexport". When it closes, the data
// centre lists the database's objects anew (and comes up when it was not open).
#include "structure/frmImportTabellen.h"
#include "structure/frmStruktur.h"

#include "mainwindow/Befehle.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"

#include <QApplication>

namespace {
void StrukturGeneratorZeigen()
{
    frmStruktur generator(frmMain::Instanz());
    generator.exec();
    QApplication::processEvents();
}

// The import and export window, modal over the main window; it does its work itself.
void ImportExportZeigen(bool import)
{
    frmImportTabellen fenster(import, frmMain::Instanz());
    fenster.exec();
    QApplication::processEvents();
}

void ZentraleNeuListen()
{
    if (frmZentrale* z = frmZentrale::Instanz())
        z->ListenRefresh();
    else
        frmZentrale::Laden();
}

// The data centre may open the generator before the first command of the main window.
const bool kEingerichtet = [] {
    ZentraleFenster().StrukturGenerator = StrukturGeneratorZeigen;
    frmStruktur::ListenRefresh() = ZentraleNeuListen;
    return true;
}();
} // namespace

void StrukturBefehleEinrichten(Befehlsverteiler& v)
{
    (void)kEingerichtet;
    v.Registrieren(QStringLiteral("bearbeitenstrukturgenerator"), {[](ABTool&) { StrukturGeneratorZeigen(); }, 9, true, Fokus::NachAusfuehren});
    v.Registrieren(QStringLiteral("bearbeitenimport"), {[](ABTool&) { ImportExportZeigen(true); }, 10, true, Fokus::NachAusfuehren});
    v.Registrieren(QStringLiteral("bearbeitenexport"), {[](ABTool&) { ImportExportZeigen(false); }, 11, true, Fokus::NachAusfuehren});
}
