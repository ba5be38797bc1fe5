#pragma once
// The data location: the folder (the "data disk" of every user text) that holds the client
// file. OpenDataLocation adopts one; ChooseDataLocation runs the whole dialogue of picking,
// opening and remembering one, through a small interface the screens implement.
#include "core/shell/ProgramState.h"
#include "core/shell/Settings.h"
#include "core/vault/LocationKey.h"

#include <functional>
#include <optional>
#include <string>

namespace qvoj {

enum class LocationFailure {
    CannotRead,     // the location cannot be found or read
    NoClientFile,   // the folder is there but holds no client file
    WriteProtected, // a read-only medium (the write-protected disk)
    NoPermission,   // the user may not read or write the folder or its client file
    Refused,        // the client file cannot be used as it is (message says why)
    Locked,         // an encrypted location whose passphrase was not given (the prompt left)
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

class DataLocationUi;

// Adopts `location`: DataPath := location, ClientFilePath := its client file (ClassifyLocation:
// DATA401.QVJ, or DATA401.QVE for an encrypted location, either in any letter case), loads the
// client file, then proves the location writable by creating and deleting a uniquely named
// write-test file (never left behind). Returns the failure, or nothing on success. A folder
// without a client file fails as NoClientFile: no client file is made here.
// An encrypted location is opened with the key at hand when it is that location's (the same
// disk opened again), else with the passphrase `ui` is asked for (its dialogue:
// UnlockEncryptedLocation); without `ui`, or when the supervisor leaves the prompt, it fails as
// Locked. A plain file beside the encrypted one is refused, unless it is what a conversion
// that was stopped left (core/vault/LocationSetUp.h), which is then erased.
// The paths, the key and the table change together, and only when the client file loaded
// (the key of the location given up is then wiped); a write test that fails after that leaves
// the location adopted. Adopting sets RefreshNames. An empty location and a bare drive
// designator ("a:") name no folder and fail as CannotRead without touching any file. What the
// load has to tell the supervisor (an incomplete last record; a plain location on a removable
// disk that is not encrypted) is put in `notice`. With `settings` saying so
// (ReadRequireEncryption) such a plain location is refused instead.
std::optional<LocationError> OpenDataLocation(ProgramState& state, const std::string& location,
                                              std::string* notice = nullptr,
                                              DataLocationUi* ui = nullptr,
                                              const SettingsFile* settings = nullptr);

// The same for the encrypted location `location` whose key is `key` (just set up): no
// passphrase is asked.
std::optional<LocationError> OpenEncryptedLocation(ProgramState& state, const std::string& location,
                                                   LocationKey key, std::string* notice = nullptr);

// Makes the folder `path` (its parent must exist) for a data location, readable and
// writable by its owner only, as it will hold clients' names. Throws FileError.
void CreateDataFolder(FileSystem& files, const std::string& path);

// The question asked before a new, empty client file is made in `folder`.
std::string NewClientFileQuestion(const std::string& folder);

// What the supervisor answered to an encrypted location's passphrase prompt.
struct UnlockAnswer {
    enum class Kind { Passphrase, RecoveryKey, Cancel };
    Kind kind = Kind::Cancel;
    std::string text; // the passphrase, UTF-8 in one Unicode form (NFC); wiped once used
};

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

    // The passphrase of the encrypted location in `folder`, or "Use Recovery Key...", or the
    // prompt left; `problem` says why the last answer was refused (empty the first time). By
    // default an encrypted location is not unlocked.
    virtual UnlockAnswer askPassphrase(const std::string& folder, const std::string& problem) {
        (void)folder;
        (void)problem;
        return {};
    }
    // The recovery key as typed, or nothing to go back to the passphrase.
    virtual std::optional<std::string> askRecoveryKey(const std::string& folder,
                                                      const std::string& problem) {
        (void)folder;
        (void)problem;
        return std::nullopt;
    }
    // After a location was opened with its recovery key: a new passphrase for it (typed twice,
    // NewPassphraseRefusal), or nothing to keep the one that was lost.
    virtual std::optional<std::string> askNewPassphrase(const std::string& folder) {
        (void)folder;
        return std::nullopt;
    }
    // Runs `work` and returns once it is done, passing on what it throws. Deriving a key from a
    // passphrase takes a good part of a second of the processor and 128 MiB: the screens run it
    // away from their thread, with the wait cursor.
    virtual void runSlowWork(const std::function<void()>& work) { work(); }
};

// The dialogue of unlocking the encrypted client file `fileBytes` (read from `path`, in
// `folder`): the passphrase asked until it unlocks the file (each wrong one costs at least
// LocationKey's least time, and is said in the next prompt) or the prompt is left (nothing),
// with the recovery key as the way out. `byRecoveryKey` tells which unlocked it. Throws
// VaultRefused for what no passphrase can mend (a damaged file, another format).
std::optional<LocationKey> UnlockEncryptedLocation(DataLocationUi& ui, const std::string& folder,
                                                   const std::string& path,
                                                   const std::string& fileBytes,
                                                   bool* byRecoveryKey = nullptr);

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

// With `startup` true the remembered location is tried first, without asking (but for an
// encrypted location's passphrase); otherwise the drive dialog is shown at once. A remembered
// location without a client file is treated as one that cannot be read; a folder just chosen in the
// drive dialog gets a new, empty client file when the supervisor agrees. A location that opened but
// cannot be remembered is used, and the supervisor is told.
ChooseResult ChooseDataLocation(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                                bool startup);

// After a save refused because the data disk was changed or removed (DataDiskChanged):
// shows `message` and offers to open the data location again; on Yes the current location is
// opened again (reloading the table from what is there now) with the same dialogue as at
// start-up. Returned when the supervisor declined.
ChooseResult ReopenDataLocation(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                                const std::string& message);

} // namespace qvoj
