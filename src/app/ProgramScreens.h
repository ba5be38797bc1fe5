#pragma once
// The program's screens, registered once: main() and the whole-program tests call
// registerProgramScreens, so a flow test runs the real screens (and may then replace one with
// a scripted opener). Each screen that a part of the program brings is added here.
#include "app/shell/ProgramServices.h"

namespace qvoj {

// Registers every screen of the program, and the data-location dialogue, with
// services.screens. The services must outlive the screens.
void registerProgramScreens(const ProgramServices& services);

} // namespace qvoj
