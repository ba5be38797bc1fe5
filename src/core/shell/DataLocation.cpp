#include "core/shell/DataLocation.h"

#include "core/clients/ClientFile.h"
#include "core/shell/ErrorText.h"
#include "core/shell/Text.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace qvoj {
namespace {

constexpr const char* kWriteTestName = "checkWriteTest";

// What the user is told depends on the kind of failure, not its exact number: a location
// that is not there (or not yet readable) is offered to be picked again, a protected one to
// be unprotected and retried.
constexpr std::array kCannotRead = {ENOENT, ENOTDIR,   EIO,   ENAMETOOLONG, ENXIO,
                                    ENODEV, ENOMEDIUM, ELOOP, EINVAL};
constexpr std::array kWriteProtected = {EACCES, EPERM, EROFS};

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

// Proves the location writable. The test file is removed whatever happens, so a write that
// fails half way does not leave it behind.
void writeTest(FileSystem& files, const std::string& folder) {
    const std::string path = folder + "/" + kWriteTestName;
    if (files.exists(path))
        files.removeFile(path);
    try {
        files.writeFile(path, "test\n");
    } catch (const FileError&) {
        try {
            if (files.exists(path))
                files.removeFile(path);
        } catch (const FileError&) {
            // The failed write is what the user has to hear about.
        }
        throw;
    }
    files.removeFile(path);
}

} // namespace

std::optional<LocationError> OpenDataLocation(ProgramState& state, const std::string& location) {
    if (namesNoFolder(location))
        return LocationError{LocationFailure::CannotRead, ENOENT, shown(std::strerror(ENOENT))};
    bool loaded = false;
    try {
        // The paths and the table change together: a location whose client file cannot be
        // loaded must not leave the previous location's records pointing at its file, where
        // the next save would write them.
        const std::string oldDataPath = state.DataPath;
        const std::string oldClientFilePath = state.ClientFilePath;
        state.DataPath = location;
        state.ClientFilePath = location + "/" + kClientFileName;
        try {
            LoadClientFile(state);
        } catch (...) {
            state.DataPath = oldDataPath;
            state.ClientFilePath = oldClientFilePath;
            throw;
        }
        // Loaded means adopted, even when the write test then fails: the user may unprotect
        // the disk and carry on with it. Either way the menu's list shows another table now.
        state.RefreshNames = true;
        loaded = true;
        writeTest(*state.files, state.DataPath);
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

ChooseResult ChooseDataLocation(ProgramState& state, SettingsFile& settings, DataLocationUi& ui,
                                bool startup) {
    auto tryAnother = [&ui](const std::string& drive) {
        return ui.askYesNo("No test information found on drive " + shown(upperAscii(drive)) +
                           ", would you like to try another drive?");
    };
    bool useRemembered = startup;
    // The drive the last "No test information" question named: leaving the drive dialog
    // without a choice goes back to that question, about the same drive.
    std::optional<std::string> missing;
    for (;;) {
        std::string candidate;
        if (useRemembered) {
            candidate = GetINIFilePath(settings);
            useRemembered = false;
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
        for (;;) {
            error = OpenDataLocation(state, candidate);
            if (!error) {
                try {
                    WriteINIFilePath(settings, candidate);
                } catch (const std::exception&) {
                    // The location is open and usable; only remembering it for the next
                    // start failed, and the next start will simply ask again.
                }
                return ChooseResult::Opened;
            }
            if (error->kind != LocationFailure::WriteProtected)
                break;
            if (!ui.askOkCancel("Data Disk Error",
                                "Data disk write protected!\n\n"
                                "Set the data disk to writable and replace in drive."))
                return error->adopted ? ChooseResult::AdoptedUnremembered
                                      : ChooseResult::Returned;
        }

        switch (error->kind) {
        case LocationFailure::CannotRead:
            missing = candidate;
            if (!tryAnother(candidate))
                return ChooseResult::EndProgram;
            break; // pick again, now through the drive dialog
        case LocationFailure::Refused:
            ui.showMessage(error->description);
            return ChooseResult::Returned;
        case LocationFailure::WriteProtected:
        case LocationFailure::Other:
            ui.showMessage(ErrorText(error->code, error->description));
            return error->adopted ? ChooseResult::AdoptedUnremembered : ChooseResult::Returned;
        }
    }
}

} // namespace qvoj
