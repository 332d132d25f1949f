// How the structure generator is reached: the main window's command
// "bearbeitenstrukturgenerator" and the data centre's ways to it. When it closes, the data
// centre lists the database's objects anew (and comes up when it was not open).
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
}
