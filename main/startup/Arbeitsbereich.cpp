// The engine's workspace of the program. The engine is never destroyed: a database that a
// window still holds at exit must not outlive its workspace.
#include "Datenbank.h"
#include "Programmzustand.h"

dao::DBEngine& gDBEngine()
{
    static dao::DBEngine* e = new dao::DBEngine;
    return *e;
}

dao::Workspace* gArbeitsbereich = &gDBEngine().Workspaces(0);
