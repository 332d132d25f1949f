// The engine's workspace of the program. The engine is never destroyed: a database that a
// window still holds at exit must not outlive its workspace.
#include "Dao.h"
#include "Programmzustand.h"

namespace {
dao::DBEngine& engine()
{
    static dao::DBEngine* e = new dao::DBEngine;
    return *e;
}
} // namespace

dao::Workspace* gArbeitsbereich = &engine().Workspaces(0);
