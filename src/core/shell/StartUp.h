#pragma once
// The program's start-up, from the question bank's preparation to the main menu being ready,
// in the order it has always run. The main window shows what it returns; the splash, the
// cursor and the data-location dialogue are the screens' part, asked for through StartUpUi.
#include "core/shell/DataLocation.h"
#include "core/shell/ProgramState.h"
#include "core/shell/Settings.h"

namespace qvoj {

class StartUpUi {
public:
    virtual ~StartUpUi() = default;
    // Shows the splash and returns once its opening animation is done.
    virtual void showSplash() = 0;
    // Closes the splash (it takes its time) and returns when it is gone.
    virtual void closeSplash() = 0;
    virtual void waitCursor() = 0;
    virtual void normalCursor() = 0;
    // The drive dialog and the data location's messages.
    virtual DataLocationUi& dataLocation() = 0;
};

struct StartUpResult {
    // False when the supervisor declined to try another drive: the program ends without
    // showing the menu.
    bool proceed = false;
    // The main menu's "Num Lock Always On" flag ([Settings] NumLock).
    bool numLock = true;
};

// Runs start-up on `state`: at the first start (no settings file yet) the default Secret
// Code's hash stored, [Options] SystemDB written when it changed (a start with nothing
// changed writes nothing), the temporary files of saves stopped half way removed from the
// program's writable folder (and, on opening it, from the data location), the question bank's
// and the sound folder's paths set, the splash shown while the data location is chosen (the
// remembered one first) and its clients loaded, then the code tables, PrintDOS and RefreshNames
// filled for the menu. A failing step other than the data location's is passed over: what
// it concerns surfaces where it is used.
StartUpResult StartUp(ProgramState& state, SettingsFile& settings, StartUpUi& ui);

} // namespace qvoj
