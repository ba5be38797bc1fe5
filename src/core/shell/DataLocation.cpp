#include "core/shell/DataLocation.h"

#include "core/base/ErrorText.h"
#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ExposedMedium.h"
#include "core/shell/Leftovers.h"
#include "core/vault/LocationKind.h"
#include "core/vault/LocationSetUp.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace qvoj {
namespace {

// What the user is told depends on the kind of failure, not its exact number: a location
// that is not there (or not yet readable) is offered to be picked again, a protected one to
// be unprotected and retried.
constexpr std::array kCannotRead = {ENOENT, ENOTDIR,   EIO,   ENAMETOOLONG, ENXIO,
                                    ENODEV, ENOMEDIUM, ELOOP, EINVAL};
// A read-only medium is the write-protected disk the user can unprotect and retry; a folder the
// user has no rights to is not, and retrying it would never succeed.
constexpr std::array kWriteProtected = {EROFS};
constexpr std::array kNoPermission = {EACCES, EPERM};

template <std::size_t N> bool among(int code, const std::array<int, N>& codes) {
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

// Paths and the platform's error texts come in the file system's and the locale's encoding
// (UTF-8 here); what the user is shown is the core's single-byte text.
std::string shown(std::string_view text) {
    return toSingleByte(text);
}

LocationError classify(const FileError& e) {
    const int code = e.code();
    LocationFailure kind = LocationFailure::Other;
    if (among(code, kCannotRead))
        kind = LocationFailure::CannotRead;
    else if (among(code, kWriteProtected))
        kind = LocationFailure::WriteProtected;
    else if (among(code, kNoPermission))
        kind = LocationFailure::NoPermission;
    return {kind, code, shown(e.what())};
}

// Without drive letters, a bare drive designator such as the first-run default "a:" names
// no folder; neither does an empty location, which would otherwise put the client file in
// the root folder.
bool namesNoFolder(const std::string& location) {
    if (location.empty())
        return true;
    return location.size() == 2 && location[1] == ':' &&
           ((location[0] >= 'a' && location[0] <= 'z') ||
            (location[0] >= 'A' && location[0] <= 'Z'));
}

// Proves the location writable with a file of a name no other file has, created
// exclusively (a link planted under the name cannot redirect it) and removed whatever
// happens. A "checkWriteTest" left behind by an earlier version is removed first.
void writeTest(FileSystem& files, const std::string& folder) {
    try {
        const std::string leftover = folder + "/" + kWriteTestName;
        if (files.exists(leftover))
            files.removeFile(leftover); // removes a link itself, never what it points to
        OpenFile test = files.createUnique(folder, std::string(kWriteTestName) + ".");
        const std::string path = test.path();
        try {
            files.write(test, "test\n");
            files.close(test);
        } catch (const FileError&) {
            test = OpenFile();
            try {
                files.removeFile(path);
            } catch (const FileError&) {
                // The failed write is what the user has to hear about.
            }
            throw;
        }
        files.removeFile(path);
    } catch (const FileError& e) {
        // The test file's name is made up at random; what the user needs is the folder.
        if (e.code() == 0)
            throw;
        throw failedFileOperation("Cannot write in", folder, e.code());
    }
}

} // namespace

void CreateDataFolder(FileSystem& files, const std::string& path) {
    files.createFolder(path, 0700);
}

std::string NewClientFileQuestion(const std::string& folder) {
    return "There is no client file (" + std::string(kClientFileName) + ") in " + shown(folder) +
           ".\n\nMake a new, empty client file there?";
}

std::optional<LocationKey> UnlockEncryptedLocation(DataLocationUi& ui, const std::string& folder,
                                                   const std::string& path,
                                                   const std::string& fileBytes,
                                                   bool* byRecoveryKey) {
    std::string problem;
    for (;;) {
        UnlockAnswer answer = ui.askPassphrase(folder, problem);
        if (answer.kind == UnlockAnswer::Kind::Cancel) {
            wipe(answer.text);
            return std::nullopt;
        }
        if (answer.kind == UnlockAnswer::Kind::RecoveryKey) {
            wipe(answer.text);
            std::string keyProblem;
            for (;;) {
                std::optional<std::string> typed = ui.askRecoveryKey(folder, keyProblem);
                if (!typed)
                    break; // back to the passphrase
                try {
                    LocationKey key = LocationKey::unlockWithRecoveryKey(fileBytes, *typed, path);
                    wipe(*typed);
                    if (byRecoveryKey)
                        *byRecoveryKey = true;
                    return key;
                } catch (const VaultRefused& e) {
                    wipe(*typed);
                    if (e.reason() != VaultRefused::Reason::WrongRecoveryKey)
                        throw;
                    keyProblem = shown(e.what());
                }
            }
            problem.clear();
            continue;
        }
        std::optional<LocationKey> key;
        try {
            ui.runSlowWork([&] { key = LocationKey::unlock(fileBytes, answer.text, path); });
        } catch (const VaultRefused& e) {
            wipe(answer.text);
            if (e.reason() != VaultRefused::Reason::WrongPassphrase)
                throw;
            problem = shown(e.what());
            continue;
        }
        wipe(answer.text);
        if (byRecoveryKey)
            *byRecoveryKey = false;
        return key;
    }
}

namespace {

// The most an encrypted client file of a full table can be (a last piece of a record
// included, as a plain file's length allows).
constexpr std::uint64_t kLongestEncryptedFile =
    std::uint64_t(kMaxClients) * kRecordLength + kRecordLength / 2 + kEncryptedClientFileOverhead;

// The encrypted client file's bytes, read to be unlocked.
std::string readEncrypted(const FileSystem& files, const std::string& path) {
    if (const auto now = files.status(path);
        now && now->type == FileInfo::Type::Regular && now->size > kLongestEncryptedFile)
        throw ClientFileRefused("The client file " + path + " is " + std::to_string(now->size) +
                                " bytes long, more than an encrypted client file of " +
                                std::to_string(kMaxClients) +
                                " clients can be. Nothing was loaded.");
    try {
        return files.readRegular(path).bytes;
    } catch (const NotRegularFileError&) {
        throw ClientFileRefused("The client file " + path +
                                " is not a plain file (it is a link, a folder, a device or a "
                                "pipe), so it is not used. Nothing was loaded.");
    }
}

// After a location was opened with its recovery key: a new passphrase, when the supervisor
// gives one. What came of it, for the supervisor.
std::string offerNewPassphrase(ProgramState& state, DataLocationUi& ui, const std::string& folder) {
    std::optional<std::string> passphrase = ui.askNewPassphrase(folder);
    if (!passphrase)
        return "The data disk was opened with its recovery key; its passphrase is as it was.";
    try {
        std::optional<LocationKey> next;
        ui.runSlowWork([&] { next = state.locationKey->withNewPassphrase(*passphrase); });
        wipe(*passphrase);
        ChangeLocationPassphrase(state, std::move(*next));
    } catch (const FileNotDurable& e) {
        return "The data disk has a new passphrase, but " + shown(e.what());
    } catch (const FileError& e) {
        wipe(*passphrase);
        return "The passphrase was not changed: " + ErrorText(e);
    } catch (const std::exception& e) {
        wipe(*passphrase);
        return "The passphrase was not changed: " + shown(e.what());
    }
    return "The data disk has a new passphrase.";
}

void addNotice(std::string& notice, const std::string& text) {
    if (text.empty())
        return;
    notice += (notice.empty() ? "" : "\n\n") + text;
}

std::optional<LocationError> openLocation(ProgramState& state, const std::string& location,
                                          std::string* notice, DataLocationUi* ui,
                                          const SettingsFile* settings, LocationKeyPtr given) {
    if (namesNoFolder(location))
        return LocationError{LocationFailure::CannotRead, ENOENT, shown(std::strerror(ENOENT))};
    bool loaded = false;
    try {
        const LocationFiles where =
            ClassifyLocation(*state.files, location, BothClientFiles::Report);
        if (where.kind == LocationKind::NoClientFile)
            return LocationError{LocationFailure::NoClientFile, ENOENT,
                                 shown(std::strerror(ENOENT))};
        if (where.kind == LocationKind::Plain && settings)
            if (const auto refusal = ExposedLocationRefusal(state, *settings, location))
                return LocationError{LocationFailure::Refused, 0, *refusal};

        // The key of an encrypted location: the one just set up, the one at hand when it opens
        // this file (the same disk opened again), or the one its passphrase unlocks.
        LocationKeyPtr key = std::move(given);
        bool keepKey = false, byRecoveryKey = false;
        if (where.kind == LocationKind::Encrypted) {
            const std::string bytes = readEncrypted(*state.files, where.clientFile);
            if (!key && state.locationKey) {
                try {
                    state.locationKey->openClientFile(bytes, where.clientFile);
                    keepKey = true;
                } catch (const VaultRefused&) {
                }
            }
            if (!key && !keepKey) {
                std::optional<LocationKey> unlocked;
                if (ui)
                    unlocked = UnlockEncryptedLocation(*ui, shown(location), where.clientFile,
                                                       bytes, &byRecoveryKey);
                if (!unlocked)
                    return LocationError{LocationFailure::Locked, 0,
                                         "The data disk " + shown(location) +
                                             " is encrypted and was not unlocked. Nothing was "
                                             "opened."};
                key.reset(new LocationKey(std::move(*unlocked)));
            }
            if (!where.plainBeside.empty()) {
                const LocationKey& with = keepKey ? *state.locationKey : *key;
                if (!RemoveConversionLeftover(*state.files, where.plainBeside,
                                              with.openClientFile(bytes, where.clientFile)))
                    throw ClientFileRefused(
                        BothClientFilesMessage(location, where.plainBeside, where.clientFile));
            }
        }

        // The paths, the key and the table change together: a location whose client file
        // cannot be loaded must not leave the previous location's records pointing at its
        // file, where the next save would write them.
        const std::string oldDataPath = state.DataPath;
        const std::string oldClientFilePath = state.ClientFilePath;
        const std::optional<FileInfo> oldIdentity = state.ClientFileIdentity;
        LocationKeyPtr previousKey;
        if (!keepKey) {
            previousKey = std::move(state.locationKey);
            state.locationKey = std::move(key);
        }
        state.DataPath = location;
        state.ClientFilePath = where.clientFile;
        std::string told;
        try {
            told = LoadClientFile(state);
        } catch (...) {
            state.DataPath = oldDataPath;
            state.ClientFilePath = oldClientFilePath;
            state.ClientFileIdentity = oldIdentity;
            if (!keepKey)
                state.locationKey = std::move(previousKey);
            throw;
        }
        previousKey.reset(); // the location given up: its key is wiped
        std::string said = shown(told);
        if (where.kind == LocationKind::Plain)
            if (const auto warning = ExposedLocationWarning(state, location))
                addNotice(said, *warning);
        if (notice)
            *notice = said;
        // Loaded means adopted, even when the write test then fails: the user may unprotect
        // the disk and carry on with it. Either way the menu's list shows another table now.
        state.RefreshNames = true;
        loaded = true;
        writeTest(*state.files, state.DataPath);
        RemoveDataLeftovers(state);
        if (byRecoveryKey && ui) {
            addNotice(said, offerNewPassphrase(state, *ui, shown(location)));
            if (notice)
                *notice = said;
        }
    } catch (const ClientFileRefused& e) {
        return LocationError{LocationFailure::Refused, 0, shown(e.what()), loaded};
    } catch (const FileError& e) {
        LocationError error = classify(e);
        error.adopted = loaded;
        return error;
    } catch (const std::exception& e) {
        return LocationError{LocationFailure::Other, 0, shown(e.what()), loaded};
    }
    return std::nullopt;
}

} // namespace

std::optional<LocationError> OpenDataLocation(ProgramState& state, const std::string& location,
                                              std::string* notice, DataLocationUi* ui,
                                              const SettingsFile* settings) {
    return openLocation(state, location, notice, ui, settings, nullptr);
}

std::optional<LocationError> OpenEncryptedLocation(ProgramState& state, const std::string& location,
                                                   LocationKey key, std::string* notice) {
    return openLocation(state, location, notice, nullptr, nullptr,
                        LocationKeyPtr(new LocationKey(std::move(key))));
}

namespace {

void remember(SettingsFile& settings, DataLocationUi& ui, const std::string& location) {
    std::string why;
    try {
        WriteINIFilePath(settings, location);
        return;
    } catch (const FileError& e) {
        why = ErrorText(e);
    } catch (const std::exception& e) {
        why = shown(e.what());
    }
    // The location is open and usable; only the next start will not find it.
    ui.showMessage("The data disk is open, but it could not be remembered for the next "
                   "start.\n\n" +
                   why);
}

// How a location is named in the "No test information" question: a drive designator ("a:")
// in upper case as it always was, a folder as the file system spells it.
std::string shownDrive(const std::string& location) {
    const bool designator = location.size() == 2 && location[1] == ':';
    return shown(designator ? upperAscii(location) : location);
}

// When the dialogue has put a location's clients in the table (on its way, perhaps, to a
// choice it then left), that location's activity log is the one written to from now on, and
// it is told. After the dialogue's own questions, so that a log the disk will not take is
// reported after the disk itself.
ChooseResult logged(ProgramState& state, ChooseResult result) {
    if (result != ChooseResult::EndProgram &&
        (locationAdopted(result) || state.log().dataLocation() != state.DataPath)) {
        state.log().useDataLocation(state.DataPath);
        state.log().record(DataLocationOpened{state.ClientCount});
    }
    return result;
}

// The dialogue of ChooseDataLocation. `first`, when given, is tried before the drive dialog
// is shown; it is a known location, never given a new client file.
ChooseResult runDialogue(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                         std::optional<std::string> first) {
    auto tryAnother = [&ui](const std::string& drive) {
        return ui.askYesNo("No test information found on drive " + shownDrive(drive) +
                           ", would you like to try another drive?");
    };
    // The drive the last "No test information" question named: leaving the drive dialog
    // without a choice goes back to that question, about the same drive.
    std::optional<std::string> missing;
    for (;;) {
        const bool chosen = !first;
        std::string candidate;
        if (first) {
            candidate = *first;
            first.reset();
        } else {
            candidate = ui.askForDrive();
            if (candidate.empty()) {
                if (!missing)
                    return ChooseResult::Returned;
                if (!tryAnother(*missing))
                    return ChooseResult::EndProgram;
                continue;
            }
        }

        std::optional<LocationError> error;
        bool creationAgreed = false;
        for (;;) {
            std::string notice;
            error = OpenDataLocation(state, candidate, &notice, &ui, &settings);
            if (error && error->kind == LocationFailure::NoClientFile && chosen) {
                // A new plain client file only where a plain one may be opened.
                if (const auto refusal = ExposedLocationRefusal(state, settings, candidate))
                    error = LocationError{LocationFailure::Refused, 0, *refusal};
            }
            if (error && error->kind == LocationFailure::NoClientFile && chosen &&
                (creationAgreed || ui.confirmNewClientFile(candidate))) {
                creationAgreed = true;
                try {
                    CreateClientFile(*state.files, candidate + "/" + kClientFileName);
                    // Told to the new file's own log; the open then adopts that log.
                    state.log().useDataLocation(candidate);
                    state.log().record(ClientFileCreated{});
                    state.log().useDataLocation(state.DataPath);
                    continue; // and open it
                } catch (const FileError& e) {
                    error = classify(e);
                }
            }
            if (!error) {
                remember(settings, ui, candidate);
                if (!notice.empty())
                    ui.showMessage(notice);
                return ChooseResult::Opened;
            }
            if (error->kind != LocationFailure::WriteProtected)
                break;
            if (!ui.askOkCancel("Data Disk Error",
                                "Data disk write protected!\n\n"
                                "Set the data disk to writable and replace in drive."))
                return error->adopted ? ChooseResult::AdoptedUnremembered : ChooseResult::Returned;
        }

        switch (error->kind) {
        case LocationFailure::CannotRead:
        case LocationFailure::NoClientFile:
            missing = candidate;
            if (!tryAnother(candidate))
                return ChooseResult::EndProgram;
            break; // pick again, now through the drive dialog
        case LocationFailure::NoPermission:
            if (!ui.askYesNo("This program has no permission to read and write the folder " +
                             shown(candidate) + ".\n\nWould you like to choose another folder?"))
                return error->adopted ? ChooseResult::AdoptedUnremembered : ChooseResult::Returned;
            missing.reset(); // leaving the drive dialog now asks nothing more
            break;
        case LocationFailure::Refused:
            ui.showMessage(error->description);
            return ChooseResult::Returned;
        case LocationFailure::Locked:
            // The supervisor left the passphrase prompt: the location in use stays in use.
            return ChooseResult::Returned;
        case LocationFailure::WriteProtected:
        case LocationFailure::Other:
            ui.showMessage(ErrorText(error->code, error->description));
            return error->adopted ? ChooseResult::AdoptedUnremembered : ChooseResult::Returned;
        }
    }
}

} // namespace

ChooseResult ChooseDataLocation(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                                bool startup) {
    std::optional<std::string> first;
    if (startup)
        first = GetINIFilePath(settings);
    return logged(state, runDialogue(state, settings, ui, first));
}

ChooseResult ReopenDataLocation(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                                const std::string& message) {
    if (!ui.askYesNo(shown(message) + "\n\nOpen the data disk again?"))
        return ChooseResult::Returned;
    return logged(state, runDialogue(state, settings, ui, state.DataPath));
}

} // namespace qvoj
