#pragma once
// The program's screens, registered once: main() and the whole-program tests call
// registerProgramScreens, so a flow test runs the real screens (and may then replace one with
// a scripted opener). Each screen that a part of the program brings is added here.
namespace qvoj {

class Prompts;
class RawPrinter;
class ReportPrinter;
class Screens;
class SettingsFile;
class SoundPlayer;
struct ProgramState;

// What the screens are given. The devices may be null where a program has none (a test that
// prints nothing); a screen that needs a missing one says so rather than failing.
struct ProgramServices {
    ProgramState* state = nullptr;
    SettingsFile* settings = nullptr;
    Prompts* prompts = nullptr;
    Screens* screens = nullptr;
    SoundPlayer* sound = nullptr;
    ReportPrinter* printer = nullptr;
    RawPrinter* rawPrinter = nullptr;
};

// Registers every screen of the program, and the data-location dialogue, with
// services.screens. The services must outlive the screens.
void registerProgramScreens(const ProgramServices& services);

} // namespace qvoj
