#include "core/clients/ClientFile.h"

#include "core/audit/ActivityLog.h"
#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/vault/LocationKey.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <vector>

namespace qvoj {

static_assert(kNonDeviantAnswers.size() == kItemCount);

int recordCountForLength(std::uint64_t length) {
    const std::uint64_t count = (length + kRecordLength / 2) / kRecordLength;
    return static_cast<int>(std::min<std::uint64_t>(count, std::numeric_limits<int>::max()));
}

// `overhead`: the bytes of an encrypted client file that are not records.
static void refuseOverfull(const std::string& path, std::uint64_t length,
                           std::uint64_t overhead = 0) {
    const int count = recordCountForLength(length > overhead ? length - overhead : 0);
    if (count > kMaxClients)
        throw ClientFileRefused("The client file " + path + " is " + std::to_string(length) +
                                " bytes long, which is " + std::to_string(count) +
                                " client records; it can hold at most " +
                                std::to_string(kMaxClients) + ". Nothing was loaded.");
}

DataDiskChanged::DataDiskChanged(const std::string& path)
    : FileError(0, path,
                "The data disk was changed or removed: " + path +
                    " is not the client file that was loaded. Nothing was saved.") {}

std::optional<std::string> FindFileAnyCase(const FileSystem& files, const std::string& folder,
                                           const std::string& name, const std::string& what) {
    const std::string exact = folder + "/" + name;
    if (files.exists(exact))
        return exact;
    std::vector<std::string> matches;
    for (const std::string& n : files.listFolder(folder))
        if (upperAscii(n) == name)
            matches.push_back(n);
    if (matches.size() > 1) {
        std::sort(matches.begin(), matches.end());
        std::string names;
        for (const std::string& m : matches)
            names += (names.empty() ? "" : ", ") + m;
        throw ClientFileRefused("The folder " + folder + " holds " +
                                std::to_string(matches.size()) + " " + what +
                                " whose names differ only in case (" + names +
                                "). Keep one of them and open the folder again.");
    }
    if (matches.empty())
        return std::nullopt;
    return folder + "/" + matches.front();
}

std::string FindClientFile(const FileSystem& files, const std::string& folder) {
    return FindFileAnyCase(files, folder, kClientFileName, "client files")
        .value_or(folder + "/" + kClientFileName);
}

void CreateClientFile(FileSystem& files, const std::string& path) {
    CreateNewFile(files, path, "");
}

static std::string incompleteRecordNotice(const std::string& path, std::uint64_t length) {
    const auto piece = static_cast<std::size_t>(length % kRecordLength);
    if (piece == 0)
        return {};
    if (recordCountForLength(length) * kRecordLength > length)
        return "The last client record of " + path + " is incomplete: only " +
               std::to_string(piece) + " of its " + std::to_string(kRecordLength) +
               " bytes are there. The rest reads as blanks, and the next save stores it so.";
    return "The client file " + path + " ends with " + std::to_string(piece) +
           " bytes, too few for a client record. They are not used, and the next save leaves "
           "them out.";
}

std::string LoadClientFile(ProgramState& state) {
    const LocationKey* key = state.locationKey.get();
    const std::uint64_t overhead = key ? kEncryptedClientFileOverhead : 0;
    // A file too long for the table is refused by its size, before it is read: a huge (or
    // sparse) file is never read into memory.
    if (const auto before = state.files->status(state.ClientFilePath);
        before && before->type == FileInfo::Type::Regular)
        refuseOverfull(state.ClientFilePath, before->size, overhead);
    FileContents file;
    try {
        file = state.files->readRegular(state.ClientFilePath);
    } catch (const NotRegularFileError&) {
        throw ClientFileRefused("The client file " + state.ClientFilePath +
                                " is not a plain file (it is a link, a folder, a device or a "
                                "pipe), so it is not used. Nothing was loaded.");
    }
    refuseOverfull(state.ClientFilePath, file.bytes.size(), overhead);
    // The records: the file itself, or what it holds encrypted (the one place a client file is
    // decrypted; VaultRefused when it is not this location's, or was changed).
    std::string opened;
    if (key)
        opened = key->openClientFile(file.bytes, state.ClientFilePath);
    const std::string& bytes = key ? opened : file.bytes;
    refuseOverfull(state.ClientFilePath, bytes.size());
    const int count = recordCountForLength(bytes.size());
    const std::uint64_t length = bytes.size();
    for (int n = 1; n <= count; ++n) {
        const std::size_t start = static_cast<std::size_t>(n - 1) * kRecordLength;
        state.ClientRecords[static_cast<std::size_t>(n)] =
            ClientRecord::fromBytes(std::string_view(bytes).substr(start, kRecordLength));
    }
    state.ClientCount = count;
    state.CurrentClient = count > 0 ? 1 : 0;
    state.ClientFileIdentity = file.info;
    state.ClientFileBytes = std::move(file.bytes);
    return incompleteRecordNotice(state.ClientFilePath, length);
}

// Throws DataDiskChanged unless `now` (what is under ClientFilePath) is the client file that
// was loaded or last saved: the same file of the same length, holding the same bytes. Two
// disks made alike hold their client files under the same inode, and a second copy of the
// program that saved twice may have brought the inode round again: only the bytes tell.
void RequireLoadedClientFile(const ProgramState& state, const std::optional<FileInfo>& now) {
    const std::string& path = state.ClientFilePath;
    const std::optional<FileInfo>& loaded = state.ClientFileIdentity;
    if (!now || !loaded || now->type != FileInfo::Type::Regular || !now->sameFileAs(*loaded) ||
        now->size != loaded->size)
        throw DataDiskChanged(path);
    FileContents onDisk;
    try {
        onDisk = state.files->readRegular(path);
    } catch (const NotRegularFileError&) {
        throw DataDiskChanged(path);
    } catch (const FileError& e) {
        if (e.code() == ENOENT)
            throw DataDiskChanged(path);
        throw; // a disk that cannot be read is reported as what it is
    }
    if (!onDisk.info.sameFileAs(*loaded) || onDisk.bytes != state.ClientFileBytes)
        throw DataDiskChanged(path);
}

// Runs `save`; a save refused because the disk was changed is recorded and thrown on. Only
// into the log this run has been writing, found as it left it: after a disk swap the folder
// may hold the other disk's log, which must not be told of this disk's clients.
template <class Save>
static void refusalRecorded(ProgramState& state, const ClientRecord* client, int slot, Save save) {
    try {
        save();
    } catch (const DataDiskChanged& e) {
        state.log().recordIfSameLog(
            SaveRefused{e.path(), client ? std::optional(ClientRef(slot, *client)) : std::nullopt});
        throw;
    }
}

// A slot a single record can be written to.
static void requireSlot(int slot) {
    if (slot < 1 || slot > kMaxClients)
        throw std::out_of_range("client slot " + std::to_string(slot) + " is not 1 to " +
                                std::to_string(kMaxClients));
}

// Saves records 1..`records` of `table` as the whole client file and, once the file holds
// them, makes them the table's and `count` its number of clients.
static void saveTable(ProgramState& state, const ClientTable& table, int records, int count) {
    if (records < 0 || records > kMaxClients)
        throw std::out_of_range("client slot " + std::to_string(records) + " is not 1 to " +
                                std::to_string(kMaxClients));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(records) * kRecordLength);
    for (int n = 1; n <= records; ++n)
        bytes += table[static_cast<std::size_t>(n)].bytes();
    // What goes on the disk: the records, or the records encrypted (the one place a client
    // file is encrypted; in memory, so the safe writer below saves it as any other).
    if (state.locationKey)
        bytes = state.locationKey->sealClientFile(bytes);

    const std::string& path = state.ClientFilePath;
    const auto sameFileAsLoaded = [&](const std::optional<FileInfo>& now) {
        RequireLoadedClientFile(state, now);
    };
    const auto adopt = [&](const FileInfo& written) {
        for (int n = 1; n <= records; ++n)
            state.ClientRecords[static_cast<std::size_t>(n)] = table[static_cast<std::size_t>(n)];
        state.ClientCount = count;
        state.ClientFileIdentity = written;
        state.ClientFileBytes = bytes;
    };
    try {
        adopt(ReplaceFile(*state.files, path, bytes, sameFileAsLoaded));
    } catch (const FileNotDurable& e) {
        adopt(e.written()); // the file holds the new records: so must the table
        throw;
    }
}

// After writing in place failed half way: the names in the table follow what the file holds
// now. When it cannot be read back, the table no longer claims to know the file, so the next
// save is refused as a changed disk and the supervisor is offered to open it again.
static void namesFollowDisk(ProgramState& state) {
    const std::size_t width = layoutOf(Field::Name).width;
    try {
        const FileContents now = state.files->readRegular(state.ClientFilePath);
        if (state.ClientFileIdentity && now.info.sameFileAs(*state.ClientFileIdentity) &&
            now.bytes.size() == state.ClientFileBytes.size()) {
            for (int n = 1; n <= state.ClientCount; ++n) {
                const std::size_t at = static_cast<std::size_t>(n - 1) * kRecordLength;
                state.ClientRecords[static_cast<std::size_t>(n)].set(
                    Field::Name, std::string_view(now.bytes).substr(at, width));
            }
            state.ClientFileBytes = now.bytes;
            return;
        }
    } catch (const FileError&) {
    }
    state.ClientFileIdentity.reset();
}

static void overwriteNamesInPlace(ProgramState& state, const ClientTable& table,
                                  const std::vector<int>& slots) {
    if (state.locationKey)
        throw std::logic_error("the names of an encrypted client file cannot be written in place");
    const std::string& path = state.ClientFilePath;
    FileSystem& files = *state.files;
    RequireLoadedClientFile(state, files.status(path));
    OpenFile file;
    try {
        file = files.openInPlace(path);
    } catch (const NotRegularFileError&) {
        throw DataDiskChanged(path);
    }
    if (!files.info(file).sameFileAs(*state.ClientFileIdentity))
        throw DataDiskChanged(path);

    const std::size_t width = layoutOf(Field::Name).width;
    std::string bytes = state.ClientFileBytes;
    for (const int slot : slots)
        if (slot < 1 || slot > state.ClientCount)
            throw std::out_of_range("client slot " + std::to_string(slot) + " is not on file");
    try {
        for (const int slot : slots) {
            const std::size_t at = static_cast<std::size_t>(slot - 1) * kRecordLength;
            const std::string_view name = table[static_cast<std::size_t>(slot)].view(Field::Name);
            const std::string_view part = name.substr(0, std::min(width, bytes.size() - at));
            files.writeAt(file, at, part);
            bytes.replace(at, part.size(), part);
        }
        files.sync(file);
        files.close(file);
    } catch (const FileError&) {
        file = OpenFile();
        namesFollowDisk(state);
        throw;
    }
    // A disk pulled and another put in while writing: what was written went to the old file.
    const std::optional<FileInfo> after = files.status(path);
    if (!after || !after->sameFileAs(*state.ClientFileIdentity))
        throw DataDiskChanged(path);
    for (const int slot : slots)
        state.ClientRecords[static_cast<std::size_t>(slot)].set(
            Field::Name, table[static_cast<std::size_t>(slot)].view(Field::Name));
    state.ClientFileBytes = std::move(bytes);
}

void OverwriteNamesInPlace(ProgramState& state, const ClientTable& table,
                           const std::vector<int>& slots) {
    refusalRecorded(state, nullptr, 0, [&] { overwriteNamesInPlace(state, table, slots); });
}

void PutClientRecord(ProgramState& state, int slot) {
    StoreClientRecord(state, slot, state.ClientRecords.at(static_cast<std::size_t>(slot)));
}

void StoreClientRecord(ProgramState& state, int slot, const ClientRecord& record) {
    requireSlot(slot);
    ClientTable table = state.ClientRecords;
    table[static_cast<std::size_t>(slot)] = record;
    refusalRecorded(state, &record, slot, [&] {
        saveTable(state, table, std::max(state.ClientCount, slot), state.ClientCount);
    });
}

void StoreClientRecords(ProgramState& state, const ClientTable& table) {
    refusalRecorded(state, nullptr, 0,
                    [&] { saveTable(state, table, state.ClientCount, state.ClientCount); });
}

void CommitNewClient(ProgramState& state) {
    const int slot = state.CurrentClient;
    requireSlot(slot);
    refusalRecorded(state, &state.ClientRecords[static_cast<std::size_t>(slot)], slot, [&] {
        saveTable(state, state.ClientRecords, std::max(state.ClientCount, slot),
                  state.ClientCount + 1);
    });
}

void AddClient(ProgramState& state, const ClientRecord& record) {
    const int slot = state.ClientCount + 1;
    requireSlot(slot);
    ClientTable table = state.ClientRecords;
    table[static_cast<std::size_t>(slot)] = record;
    try {
        refusalRecorded(state, &record, slot, [&] { saveTable(state, table, slot, slot); });
    } catch (const FileNotDurable&) {
        state.CurrentClient = slot; // counted: the file holds it
        throw;
    }
    state.CurrentClient = slot;
}

bool CanAddClient(const ProgramState& state) {
    return state.ClientCount < kMaxClients;
}

std::string FullClientFileMessage() {
    return "The client file is full: it holds " + std::to_string(kMaxClients) + " clients.";
}

int StartNewClient(ProgramState& state, std::string_view today) {
    if (!CanAddClient(state))
        throw ClientFileRefused(FullClientFileMessage());
    state.CurrentClient = state.ClientCount + 1;
    ClientRecord& r = state.current();
    r.set(Field::Answers, std::string(kItemCount, '0'));
    r.set(Field::NameDeleted, "0");
    r.set(Field::EditCount, "0");
    r.set(Field::TestDate, today);
    return state.CurrentClient;
}

std::string todayMmDdYyyy() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%m/%d/%Y", &tm);
    return buf;
}

void FillNonDeviantRecord(ClientRecord& r, std::string_view today) {
    r.set(Field::Name, "Nondeviant Test");
    r.set(Field::Age, "16");
    r.set(Field::Gender, "1");
    r.set(Field::Race, "1");
    r.set(Field::Education, "3");
    r.set(Field::ID, "000-00-0000");
    r.set(Field::TestDate, today);
    // Its own "not available", never what the slot held before (another client's, perhaps
    // from another disk).
    r.set(Field::DOB, "N");
    for (Field f : {Field::AgeAtFirstConviction, Field::Probation, Field::ProbationRevocations})
        r.set(f, "N");
    for (Field f : {Field::JuvHearings, Field::Detention, Field::Confinement, Field::DVArrests,
                    Field::AlcoholArrests, Field::DrugArrests, Field::Assaults})
        r.set(f, "0");
    r.set(Field::Answers, kNonDeviantAnswers);
    r.set(Field::EditCount, "0");
    r.set(Field::NameDeleted, "0");
}

void AddNonDeviantClient(ProgramState& state, std::string_view today) {
    if (!CanAddClient(state))
        throw ClientFileRefused(FullClientFileMessage() +
                                " The non-deviant test client was not added.");
    ClientRecord record = state.ClientRecords[static_cast<std::size_t>(state.ClientCount + 1)];
    FillNonDeviantRecord(record, today);
    const int slot = state.ClientCount + 1;
    RecordWhenStored(
        state.log(), [&] { AddClient(state, record); },
        [&] { return MaintenanceClientAdded{ClientRef(slot, record)}; });
}

} // namespace qvoj
