#pragma once
// The program's shared state: created once in main (or by a test) and handed to whoever
// needs it. There are no other process-wide variables.
#include "core/audit/ActivityLog.h"
#include "core/base/CodeTables.h"
#include "core/base/FileSystem.h"
#include "core/base/ProgramPaths.h"
#include "core/clients/ClientRecord.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace qvoj {

class LocationKey;
// The key wipes itself as it goes (core/vault/LocationKey.h). Shared, so that a copy of the
// state a print run works on meanwhile still knows its location is encrypted; the key goes
// once the state and such copies have let it go.
using LocationKeyPtr = std::shared_ptr<LocationKey>;

// The client file holds at most this many records; slot 0 is never a client.
inline constexpr int kMaxClients = 51;

// Slots 0 to 51 of the in-memory client table.
using ClientTable = std::array<ClientRecord, kMaxClients + 1>;

struct ProgramState {
    explicit ProgramState(ProgramPaths p = ProgramPaths(), FileSystem& fs = systemFileSystem())
        : paths(std::move(p)), files(&fs), activityLog(std::make_shared<ActivityLog>(fs)),
          QuestionDbPath(paths.questionDbPath()) {}

    ProgramPaths paths;
    FileSystem* files; // never null
    // The activity log of the data location open (OpenDataLocation points it there): one for
    // the program's run, which the copies a print run makes of this state share. Events are
    // recorded on the screens' thread only.
    std::shared_ptr<ActivityLog> activityLog;
    ActivityLog& log() const { return *activityLog; }

    std::string DataPath;       // the data location as chosen (a folder; may be empty)
    std::string ClientFilePath; // DataPath + "/DATA401.QVJ", or "/DATA401.QVE" when encrypted
    // The unlocked key of an encrypted data location, null for a plain one. Set and dropped
    // together with ClientFilePath (OpenDataLocation, the conversion of a location), so the
    // client file's load and save know from it alone whether to decrypt and encrypt; wiped
    // when another location is opened and when the state goes at the program's end. The
    // location's other files (recovery files) are sealed with it too.
    LocationKeyPtr locationKey;
    // The client file as it was last loaded or saved, and its bytes (at most 12 KB): a save
    // first checks that the file under ClientFilePath is still this one holding these bytes,
    // so it never lands on another disk's file, nor on a newer file of a second copy of the
    // program whose inode came round again.
    std::optional<FileInfo> ClientFileIdentity;
    std::string ClientFileBytes; // as on the disk: encrypted for an encrypted location
    std::string SoundPath;       // [Path] SndPath
    std::string QuestionDbPath;  // program folder + "/QVOJ.mdb"

    // Slot n holds record n of the client file for n = 1..ClientCount; slot ClientCount + 1
    // holds the client being entered until it is committed or abandoned.
    ClientTable ClientRecords{};
    int ClientCount = 0;
    int CurrentClient = 0;

    bool PrintDOS = true;
    // The main menu rebuilds its client list only while this is set: it is cleared while a
    // choice's screens are shown, and set when they return and when a data location is adopted.
    bool RefreshNames = false;

    CodeTables codeTables;

    // Where the system describes its disks, asked whether a data location is on a removable
    // one (core/shell/ExposedMedium.h); tests give a tree of their own.
    std::string SysfsRoot = "/sys";

    bool encrypted() const { return locationKey != nullptr; }

    ClientRecord& current() { return ClientRecords.at(static_cast<std::size_t>(CurrentClient)); }
    const ClientRecord& current() const {
        return ClientRecords.at(static_cast<std::size_t>(CurrentClient));
    }
};

} // namespace qvoj
