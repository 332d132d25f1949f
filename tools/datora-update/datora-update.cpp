// datora-update: installs a staged and verified update into the program folder once the
// program has ended (see UpdateAnwenden.h). Started by the program's web update; its exit
// code says what happened: 0 installed, 2 wrong call, 3 the program did not end in time
// (nothing changed), 4 a step failed (everything taken back).
#include "UpdateAnwenden.h"

#include <iostream>

int main(int argc, char** argv)
{
    update::Auftrag auftrag;
    std::string fehler;
    if (!update::AuftragLesen(argc, argv, auftrag, fehler)) {
        std::cerr << "datora-update: " << fehler << '\n';
        return update::FalscherAufruf;
    }
    return update::Ausfuehren(auftrag);
}
