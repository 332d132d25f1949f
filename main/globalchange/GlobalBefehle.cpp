// How the global change window is reached: the main window's commands
// "bearbeitenglobalesändern" (change), "bearbeitenglobaleslöschen" (delete) and
// "bearbeitenhochzählautomatik" (count-up), each after its action password (slots 12 to 14)
// and the question to close the other windows.
#include "globalchange/frmGlobal.h"

#include "mainwindow/Befehle.h"
#include "mainwindow/frmMain.h"

#include <QApplication>

namespace {
void GlobalZeigen(int art)
{
    frmGlobal fenster(art, frmMain::Instanz());
    fenster.exec();
    QApplication::processEvents();
}
} // namespace

void GlobalBefehleEinrichten(Befehlsverteiler& v)
{
    v.Registrieren(QStringLiteral("bearbeitenglobales\u00e4ndern"), {[](ABTool&) { GlobalZeigen(0); }, 12, true, Fokus::NachAusfuehren});
    v.Registrieren(QStringLiteral("bearbeitenglobalesl\u00f6schen"), {[](ABTool&) { GlobalZeigen(1); }, 13, true, Fokus::NachAusfuehren});
    v.Registrieren(QStringLiteral("bearbeitenhochz\u00e4hlautomatik"), {[](ABTool&) { GlobalZeigen(2); }, 14, true, Fokus::NachAusfuehren});
}
