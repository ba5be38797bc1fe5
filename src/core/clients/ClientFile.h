#pragma once
// The client file DATA401.QVJ and the in-memory table (module DataAccess): a headerless
// sequence of 233-byte records, record n = client n. Every change that must last is written
// at once. The file is opened and closed inside each operation and is always saved whole
// (at most 51 records, 11,883 bytes) through a temporary file renamed over it, so a failure
// or a power cut leaves the old file or the new one, never a torn record; and only after
// checking that the file under the name is still the one that was loaded, byte for byte.
// Deleting names is the one write in place (OverwriteNamesInPlace). In an encrypted data
// location (ProgramState::locationKey) the same records are decrypted as they are loaded and
// encrypted as they are saved (core/vault/LocationKey.h), here and nowhere else.
#include "core/base/FileSystem.h"
#include "core/clients/ClientRecord.h"
#include "core/shell/ProgramState.h"

#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

inline constexpr const char* kClientFileName = "DATA401.QVJ";

// The client file cannot be used as it is (it holds more clients than the table can, or it
// is not a plain file).
class ClientFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A save found that the file under ClientFilePath is no longer the one that was loaded (the
// disk was swapped for another with the same name, or removed, or the file was replaced or
// deleted). Nothing was written; the table is as it was.
class DataDiskChanged : public FileError {
public:
    explicit DataDiskChanged(const std::string& path);
};

// Number of records a file of this length holds: a trailing piece of 117 bytes or more
// counts as one more record, a shorter one is ignored.
int recordCountForLength(std::uint64_t length);

// The client file of `folder`: DATA401.QVJ when there is one by that exact name, else the
// one file whose name is DATA401.QVJ in other letter case (a disk written elsewhere may
// store data401.qvj), else `folder` + "/DATA401.QVJ" (which then does not exist). Throws
// ClientFileRefused when several names differ from DATA401.QVJ only in case, FileError when
// the folder cannot be listed.
std::string FindClientFile(const FileSystem& files, const std::string& folder);
// The same for any file `name` (upper case) of `folder`, or nothing when there is none; the
// refusal calls the files `what` ("encrypted client files").
std::optional<std::string> FindFileAnyCase(const FileSystem& files, const std::string& folder,
                                           const std::string& name, const std::string& what);

// Makes a new, empty client file at `path` (never over an existing file or link). Throws
// FileError.
void CreateClientFile(FileSystem& files, const std::string& path);

// Reads the whole client file at ClientFilePath (decrypted with the location's key when there
// is one; VaultRefused when it does not open), opened for reading only, into slots
// 1..ClientCount and sets CurrentClient to 1, or 0 for an empty file. Slots above ClientCount
// are not touched. A missing file is a FileError (ENOENT): it is not created here. A file of
// more than 51 records, or a name that is not a plain file (a link, a pipe), is refused
// (ClientFileRefused) and nothing is loaded; FileError when the file cannot be opened or
// read. On any failure the table is left as it was.
// A last record that is incomplete reads with blanks for its missing bytes, and a trailing
// piece too short to count is left out, so the table is exactly what the next save stores;
// the returned text then says so, for the supervisor to be told once. Empty otherwise.
std::string LoadClientFile(ProgramState& state);

// Throws DataDiskChanged unless `now` (what is under ClientFilePath) is the client file that
// was loaded or last saved, holding the bytes ClientFileBytes holds: every save of the client
// file checks it before it writes and again before its rename.
void RequireLoadedClientFile(const ProgramState& state, const std::optional<FileInfo>& now);

// Writes the names of `table`'s slots `slots` (each on file) over the Name fields of those
// records in the client file itself, synced, and makes them the table's: the old names are
// then gone from the blocks the file lies in, not only from the file, as a new file renamed
// over it would leave them there. Nothing else of the file changes, so it is a whole client
// file at every moment. Throws DataDiskChanged (nothing written) when the file is not the one
// loaded; FileError when the writing fails, after which the table's names follow what the
// file holds (a name may be half written). Not for an encrypted client file (logic_error),
// whose names are not on the disk as they read.
void OverwriteNamesInPlace(ProgramState& state, const ClientTable& table,
                           const std::vector<int>& slots);

// Writes slot `slot` to record `slot` of the file (slot ClientCount + 1 appends one record).
// Throws FileError (DataDiskChanged when the file is not the one loaded); the file is then
// as it was. FileNotDurable when the file was saved but the disk did not confirm it: it then
// holds the new record.
void PutClientRecord(ProgramState& state, int slot);

// Writes `record` as record `slot` and, only when the write succeeded, stores it in the slot:
// a failed write leaves both the table and the file as they were. (FileNotDurable: both hold
// the new record.)
void StoreClientRecord(ProgramState& state, int slot, const ClientRecord& record);

// Saves slots 1..ClientCount of `table` in one write and, only when it succeeded, makes them
// the table's: all of them or none (FileNotDurable: all of them).
void StoreClientRecords(ProgramState& state, const ClientTable& table);

// Writes the new client in slot CurrentClient and counts it. The client is counted only
// after the write succeeded; on FileError ClientCount and the file are unchanged and the
// slot still holds the entered client, so the commit can be tried again.
void CommitNewClient(ProgramState& state);

// Writes `record` as a new client in slot ClientCount + 1, counts it and makes it current.
// The file must have room for it (CanAddClient). On FileError memory and file are as they
// were; FileNotDurable: counted and current, as the file holds it.
void AddClient(ProgramState& state, const ClientRecord& record);

// True when a new client can be started (the file holds fewer than 51 records).
bool CanAddClient(const ProgramState& state);
// What a new client is refused with when it cannot.
std::string FullClientFileMessage();

// Starts a new client in slot ClientCount + 1 and makes it current: Answers 149 "0",
// NameDeleted "0", EditCount "0", TestDate `today` ("mm/dd/yyyy"). The other fields keep
// whatever the slot held, for the client screen to fill. Nothing is written.
// Throws ClientFileRefused when the file is full.
int StartNewClient(ProgramState& state, std::string_view today);

// Today's date as "mm/dd/yyyy", local time.
std::string todayMmDdYyyy();

// The answers of the built-in non-deviant test client.
inline constexpr std::string_view kNonDeviantAnswers =
    "1222212222212221222212222122222122212222122221222212121222221222212221222212212212222122"
    "2222222124141411141414411411414444111441112222222222444444444";

// Fills every field of the built-in non-deviant record into `record`; its date of birth is
// "N" (not available).
void FillNonDeviantRecord(ClientRecord& record, std::string_view today);

// Adds the built-in non-deviant client as a new, committed client and makes it current.
// Throws ClientFileRefused when the file is full, FileError when the write fails (then
// nothing is counted; FileNotDurable: counted and current, as the file holds it).
void AddNonDeviantClient(ProgramState& state, std::string_view today);

} // namespace qvoj
