#pragma once
// The client file DATA401.QVJ and the in-memory table (module DataAccess): a headerless
// sequence of 233-byte records, record n = client n. Every change that must last is written
// at once, one record at a time; the file is opened and closed inside each operation.
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/clients/ClientRecord.h"
#include "core/shell/ProgramState.h"

namespace qvoj {

inline constexpr const char* kClientFileName = "DATA401.QVJ";

// The client file cannot be used as it is (it holds more clients than the table can).
class ClientFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Number of records a file of this length holds: a trailing piece of 117 bytes or more
// counts as one more record, a shorter one is ignored.
int recordCountForLength(std::uint64_t length);

// Reads the whole client file at ClientFilePath (created empty when missing) into slots
// 1..ClientCount and sets CurrentClient to 1, or 0 for an empty file. Slots above
// ClientCount are not touched. A file of more than 51 records is refused (ClientFileRefused)
// and nothing is loaded; FileError when the file cannot be opened or read. On any failure
// the table is left as it was.
void LoadClientFile(ProgramState& state);

// Writes slot `slot` to record `slot` of the file (slot ClientCount + 1 appends one record).
// Throws FileError; the file is then as it was.
void PutClientRecord(ProgramState& state, int slot);

// Writes `record` as record `slot` and, only when the write succeeded, stores it in the slot:
// a failed write leaves both the table and the file as they were.
void StoreClientRecord(ProgramState& state, int slot, const ClientRecord& record);

// Blanks every field of slot CurrentClient, in memory only.
void ClearClientRecord(ProgramState& state);

// Writes the new client in slot CurrentClient and counts it. The client is counted only
// after the write succeeded; on FileError ClientCount and the file are unchanged and the
// slot still holds the entered client, so the commit can be tried again.
void CommitNewClient(ProgramState& state);

// True when a new client can be started (the file holds fewer than 51 records).
bool CanAddClient(const ProgramState& state);

// Starts a new client in slot ClientCount + 1 and makes it current: Answers 149 "0",
// NameDeleted "0", EditCount "0", TestDate `today` ("mm/dd/yyyy"). The other fields keep
// whatever the slot held, for the client screen to fill. Nothing is written.
// Throws ClientFileRefused when the file is full.
int StartNewClient(ProgramState& state, std::string_view today);

// A new client given up on the way: its slot is cleared and CurrentClient becomes 1.
void AbandonNewClient(ProgramState& state);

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
// nothing is counted).
void AddNonDeviantClient(ProgramState& state, std::string_view today);

} // namespace qvoj
