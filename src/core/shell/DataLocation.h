#pragma once
// The data location: the folder (the "data disk" of every user text) that holds the client
// file. OpenDataLocation adopts one; ChooseDataLocation runs the whole dialogue of picking,
// opening and remembering one, through a small interface the screens implement.
#include "core/shell/ProgramState.h"
#include "core/shell/Settings.h"

#include <optional>
#include <string>

namespace qvoj {

enum class LocationFailure {
    CannotRead,     // the location cannot be found or read
    NoClientFile,   // the folder is there but holds no client file
    WriteProtected, // a read-only medium (the write-protected disk)
    NoPermission,   // the user may not read or write the folder or its client file
    Refused,        // the client file cannot be used as it is (message says why)
    Other,          // anything else: code and the platform's description
};

struct LocationError {
    LocationFailure kind;
    int code = 0;            // errno for CannotRead, WriteProtected, NoPermission and Other
    std::string description; // the failed operation and file with the platform's description
                             // ("Cannot write <path>: No space left on device"), or the
                             // refusal's message (single-byte text, ready to be shown)
    bool adopted = false;    // the client file had loaded: the location is in use all the same
};

// Adopts `location`: DataPath := location, ClientFilePath := its client file (FindClientFile:
// DATA401.QVJ, or the one name that differs from it only in case), loads the client file,
// then proves the location writable by creating and deleting a uniquely named write-test file
// (never left behind). Returns the failure, or nothing on success. A folder without a client
// file fails as NoClientFile: no client file is made here.
// The paths and the table change together, and only when the client file loaded; a write
// test that fails after that leaves the location adopted. Adopting sets RefreshNames. An
// empty location and a bare drive designator ("a:") name no folder and fail as CannotRead
// without touching any file. When the load has something to tell the supervisor (an
// incomplete last record), its text is put in `notice`.
std::optional<LocationError> OpenDataLocation(ProgramState& state, const std::string& location,
                                              std::string* notice = nullptr);

// Makes the folder `path` (its parent must exist) for a data location, readable and
// writable by its owner only, as it will hold clients' names. Throws FileError.
void CreateDataFolder(FileSystem& files, const std::string& path);

// The question asked before a new, empty client file is made in `folder`.
std::string NewClientFileQuestion(const std::string& folder);

// What ChooseDataLocation needs from the screens.
class DataLocationUi {
public:
    virtual ~DataLocationUi() = default;
    // Shows the drive dialog; returns the folder chosen, or empty when the dialog was left
    // without a choice (the dialogue then goes back to the question it came from).
    virtual std::string askForDrive() = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // A critical message with OK and Cancel; true for OK.
    virtual bool askOkCancel(const std::string& title, const std::string& text) = 0;
    // A message with an OK button.
    virtual void showMessage(const std::string& text) = 0;
    // Whether to make a new, empty client file in `folder`, a folder the supervisor has just
    // chosen that holds none; true for Yes.
    virtual bool confirmNewClientFile(const std::string& folder) {
        return askYesNo(NewClientFileQuestion(folder));
    }
};

enum class ChooseResult {
    Opened,              // a location was opened and remembered
    AdoptedUnremembered, // the location's clients were loaded but its write test failed (the
                         // write-protect message left with Cancel, or another error): it stays
                         // in use for this session and is not remembered
    Returned,            // the dialogue ended with the table as it was (Cancel, other error)
    EndProgram,          // the user declined to try another drive: the program must end
};

// True when the dialogue put another location's clients in the table, so whatever shows
// them (the main menu's list) must follow.
inline bool locationAdopted(ChooseResult r) {
    return r == ChooseResult::Opened || r == ChooseResult::AdoptedUnremembered;
}

// With `startup` true the remembered location is tried first, without asking; otherwise the
// drive dialog is shown at once. A remembered location without a client file is treated as
// one that cannot be read; a folder just chosen in the drive dialog gets a new, empty client
// file when the supervisor agrees. A location that opened but cannot be remembered is used,
// and the supervisor is told.
ChooseResult ChooseDataLocation(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                                bool startup);

// After a save refused because the data disk was changed or removed (DataDiskChanged):
// shows `message` and offers to open the data location again; on Yes the current location is
// opened again (reloading the table from what is there now) with the same dialogue as at
// start-up. Returned when the supervisor declined.
ChooseResult ReopenDataLocation(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                                const std::string& message);

} // namespace qvoj
