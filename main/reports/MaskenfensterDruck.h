#pragma once
// The mask window's print command "DruckenMaske": the open mask through the print preview.
class frmMaske;
class MaskenDruckQuelle;
#include <memory>

// What the mask print reads of an open mask window.
std::unique_ptr<MaskenDruckQuelle> MaskenfensterQuelle(frmMaske& maske);
// Prints the mask's current record in the modal print preview.
void MaskenfensterDrucken(frmMaske& maske);
// Gives the mask windows their print commands (called once at start-up).
void DruckdiensteAnmelden();
