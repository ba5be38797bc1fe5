#pragma once
namespace qvoj {

class Prompts;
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
};

} // namespace qvoj
