#pragma once
// What the activity log records: one type per kind of event, each holding exactly what its
// line says. The log outlives the deletion of names, so no event can carry a client's name: a
// client is named by its number and ID (ClientRef, taken from the record), and the changes of
// an edit are worked out from the record before and after it, a changed name being written as
// "changed" and nothing more. The log of an encrypted data location withholds more
// (Disclosure::Withheld): the ID and every edited value, which the encrypted client file keeps
// from whoever holds the disk.
#include "core/audit/LogFormat.h"
#include "core/clients/ClientRecord.h"

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace qvoj {

// A client as the log names it: the slot and the ID, never the name.
class ClientRef {
public:
    ClientRef(int slot, const ClientRecord& record);
    int slot() const { return slot_; }
    const std::string& id() const { return id_; } // UTF-8, without the field's blanks

private:
    int slot_;
    std::string id_;
};

// One field of an edit, old and new value as stored (UTF-8, blanks trimmed). Made only from
// two records, so that a name never reaches a value: a changed name has none.
class FieldChange {
public:
    Field field() const { return field_; }
    bool hidden() const { return hidden_; } // the name: "changed", no values
    const std::string& before() const { return before_; }
    const std::string& after() const { return after_; }

private:
    FieldChange(Field field, const ClientRecord& before, const ClientRecord& after);
    friend std::vector<FieldChange> ChangedFields(const ClientRecord&, const ClientRecord&,
                                                  std::span<const Field>);
    Field field_;
    bool hidden_;
    std::string before_;
    std::string after_;
};

// The fields in `fields` that differ between the two records, in the order given.
std::vector<FieldChange> ChangedFields(const ClientRecord& before, const ClientRecord& after,
                                       std::span<const Field> fields);
// The fields of the client information screen (name, age, sex, ethnicity, education, ID,
// date of birth) and of the court history screen that differ.
std::vector<FieldChange> ClientInfoChanges(const ClientRecord& before, const ClientRecord& after);
std::vector<FieldChange> CourtHistoryChanges(const ClientRecord& before, const ClientRecord& after);

// One answer changed: item 1..149, old and new answer code.
struct ItemChange {
    int item;
    char before;
    char after;
    bool operator==(const ItemChange&) const = default;
};
std::vector<ItemChange> AnswerChanges(const ClientRecord& before, const ClientRecord& after);

// How a new client's answers were obtained (the entry-method screen's choice).
enum class ClientEntry { OnScreen, AnswerSheet };
enum class AnswerSource { OnScreen, Keyed, Resumed };
enum class PrintMode { Raw, Rendered };
enum class ExportOutput { Report, Scores, Csv, Pdf };

// --- The events ---

struct DataLocationOpened {
    int clients; // records in the client file
};
struct ClientFileCreated {};
struct ClientAdded {
    ClientRef client;
    ClientEntry method;
    std::string language; // the question-bank table of an on-screen test; empty for a sheet
};
struct AnswersStored {
    ClientRef client;
    AnswerSource source;
    std::string recoveryFile;        // Resumed: the recovery file the test went on from
    std::vector<ItemChange> changes; // answers changed on a client already on file
};
struct VerificationDone {
    ClientRef client;
    std::vector<ItemChange> corrected;
};
struct ClientInfoEdited {
    ClientRef client;
    std::vector<FieldChange> changes;
};
struct CourtHistoryEdited {
    ClientRef client;
    std::vector<FieldChange> changes;
};
struct ReportViewed {
    ClientRef client;
};
struct ReportPrinted {
    ClientRef client;
    std::string printer;
    int jobId;
    PrintMode mode;
};
struct ReportSavedAsPdf {
    ClientRef client; // the file's name is left out: a user may have named it after the client
};
struct ReportExported { // by qvoj-report
    ClientRef client;
    ExportOutput output;
    bool withNames;
};
struct NamesDeleted {
    // The clients whose names were deleted. (Not "slots": a word Qt takes for its own.)
    std::vector<int> clientSlots;
};
struct SecretCodeChanged {};
struct WrongSecretCodes {
    int count; // how many wrong codes in a row; never the codes
};
struct GuessDelayTriggered {
    int wrongCodes;
    int seconds;
};
struct MaintenanceClientAdded {
    ClientRef client;
};
struct SaveRefused { // the disk under the client file was changed or removed
    std::string file;
    std::optional<ClientRef> client;
};
struct LocationEncrypted {
    int clients;    // records in the new encrypted client file
    bool converted; // the open plain location's clients encrypted; false: a new, empty one
};
struct DataPassphraseChanged {};

using ActivityEvent =
    std::variant<DataLocationOpened, ClientFileCreated, ClientAdded, AnswersStored,
                 VerificationDone, ClientInfoEdited, CourtHistoryEdited, ReportViewed,
                 ReportPrinted, ReportSavedAsPdf, ReportExported, NamesDeleted, SecretCodeChanged,
                 WrongSecretCodes, GuessDelayTriggered, MaintenanceClientAdded, SaveRefused,
                 LocationEncrypted, DataPassphraseChanged>;

// How much of a client a line may say. Full: the ID, and an edit's old and new values (a name
// only as "changed"). Withheld, in the log beside an encrypted client file, which the log must
// not give away: a client by its number alone, each edited field and answer named with
// "changed" and no values.
enum class Disclosure { Full, Withheld };

// The event's name, client and details as its line carries them (time, user and version are
// the writer's).
LogEntry DescribeEvent(const ActivityEvent& event, Disclosure disclosure = Disclosure::Full);

} // namespace qvoj
