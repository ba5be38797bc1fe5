#pragma once
// The client information screen's rules: its seven fields with their captions, prompts and
// messages, what Enter accepts in each and where it leads, what a key typed in a choice list
// selects, the three states of the screen (new entry, editing, locked) with their messages,
// the counting of changes against the allowance of three, and what "Information OK" checks,
// creates and writes.
//
// Values are single-byte text. A choice list's value is the position of its chosen entry as
// one digit, or "" when no entry is chosen; the date's value is the date field's text with
// "_" in the positions not filled ("__/__/____" when empty).
#include "core/base/CodeTables.h"
#include "core/shell/ProgramState.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qvoj {

enum class InfoField { Name, Age, Gender, Race, Education, ID, DOB };
inline constexpr int kInfoFieldCount = 7;

enum class InfoFieldKind { Text, List, Date };

struct InfoFieldSpec {
    InfoField field;
    Field recordField;
    InfoFieldKind kind;
    const char* caption; // lblInfo(i), i = the field's position
    const char* control; // the control's name
    int maxLength;       // characters a text field holds
    const char* help;    // the help line while the field is focused
    const char* error;   // the message of a refused entry
};

// Top to bottom of the screen; index = static_cast<int>(InfoField).
extern const std::array<InfoFieldSpec, kInfoFieldCount> kInfoFields;
inline const InfoFieldSpec& infoField(InfoField f) {
    return kInfoFields[static_cast<std::size_t>(f)];
}

// The entries of a choice list, in code order (entry i is code i).
std::span<const std::string_view> ListLabels(const CodeTables& tables, InfoField list);

// The date field: mm/dd/yyyy, "_" in a position not yet filled.
inline constexpr char kDateBlank = '_';
inline constexpr std::string_view kEmptyDateText = "__/__/____";

using InfoValues = std::array<std::string, kInfoFieldCount>;

// What Enter in a field (or "Information OK" for it) makes of its value: accepted or not, and
// the value the field shows afterwards (trimmed, "n" made "N", an age refused emptied).
struct EntryCheck {
    bool accepted;
    std::string value;
};
EntryCheck CheckInfoField(InfoField f, std::string_view value);

// Where Enter leads from an accepted field; nothing means "Information OK".
std::optional<InfoField> NextOnEnter(InfoField f);

// A character typed in a choice list. Not taken: the list is emptied and the key refused with
// a beep. Taken: the entry `select` is chosen (-1: none, the list stays empty) and the list is
// opened when `openList`.
struct ListKey {
    bool taken;
    int select;
    bool openList;
};
ListKey ListFieldKey(InfoField list, char typed);

// A message box of the screen.
struct InfoBox {
    std::string title;
    std::string text; // lines separated by "\n"
};

extern const char* const kInfoOkHelp;     // "Information OK" on an open screen
extern const char* const kInfoCancelHelp; // "Cancel Input"

// How many times a client's information may be changed.
inline constexpr int kEditAllowance = 3;

// One showing of the screen, from its loading to "Information OK" or "Cancel Input".
class ClientInfoSession {
public:
    // Loading, for the client in `slot`. Editing a client on file: the slot's values (trimmed,
    // and stored back into the slot in that form), its edit count and its name-deleted flag.
    // A new client (to be entered in `slot`, ClientCount + 1): empty fields.
    ClientInfoSession(ProgramState& state, int slot, bool editing);

    const InfoValues& loaded() const { return loaded_; }
    bool editing() const { return editing_; }
    int editCount() const { return count_; }
    bool nameDeleted() const { return nameDeleted_; }
    // The fields are unavailable: the name is deleted or the allowance is used up.
    bool locked() const { return nameDeleted_ || count_ >= kEditAllowance; }

    // The help line when the screen is loaded ("" for none), the help text of "Information OK"
    // as things stand, and the box shown when the screen becomes active.
    std::string loadMessage() const;
    std::string okHelp() const;
    std::optional<InfoBox> activationBox() const;

    // CountEdit: the field was left holding `value`. LimitReached means this was the third
    // counted change: the screen shows EditLimitBox() and makes every field unavailable.
    enum class Count { Unchanged, Counted, LimitReached };
    Count countEdit(InfoField f, std::string_view value);
    static InfoBox EditLimitBox();

    // "Information OK". Runs each field's Enter check in screen order, putting back the value
    // the field then shows into `values`, and returns the first refused field. (A screen locked
    // when it was loaded checks nothing: nothing on it can have changed and nothing is written.)
    // Otherwise creates the new client in memory, or writes the changed record of an edited one,
    // and returns nothing. Nothing is stored uncounted: a change whose field was never left
    // (a list changed by the mouse while the focus was elsewhere) is counted now. A failed
    // write throws FileError with memory and file as they were; ClientFileRefused when the new
    // client's slot is no longer the first free one (the data disk was opened again meanwhile),
    // with nothing changed.
    std::optional<InfoField> accept(InfoValues& values, std::string_view today);

private:
    // Locked from the start: the name was deleted, or the allowance used up on an earlier visit.
    bool lockedOnLoad() const { return nameDeleted_ || storedCount_ >= kEditAllowance; }
    bool changedFrom(const ClientRecord& stored, const InfoValues& values) const;
    void countUnreported(const InfoValues& values);
    ClientRecord filled(ClientRecord record, const InfoValues& values) const;

    ClientRecord& record() const { return state_.ClientRecords.at(std::size_t(slot_)); }

    ProgramState& state_;
    int slot_;
    bool editing_;
    bool nameDeleted_ = false;
    int storedCount_ = 0; // the edit count as read from the record
    int count_ = 0;       // CurrentEditCount
    InfoValues loaded_;
    InfoValues lastCounted_;
};

} // namespace qvoj
