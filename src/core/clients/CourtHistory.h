#pragma once
// The court history screen's rules: its ten items with their captions and prompts, which
// values an item accepts, what Enter makes of a value, the order in which "Information OK"
// checks the items, the two-character rule of a count field, and what accepting leaves in
// memory and on file.
#include "core/shell/ProgramState.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qvoj {

inline constexpr int kCourtItemCount = 10;
inline constexpr int kCourtFieldLength = 2;

struct CourtItemSpec {
    int item; // 1 to 10
    Field recordField;
    const char* caption; // lblInfo(item - 1)
    const char* control;
    bool age; // item 1 takes an age, the others a count
};

// In item order; kCourtItemSpecs[i] is item i + 1. Items 1 to 5 stand in the left column, 6 to 10
// in the right one.
extern const std::array<CourtItemSpec, kCourtItemCount> kCourtItemSpecs;

// The help line and the "Data Entry Error" message of an item.
const char* CourtHelp(int item);
const char* CourtError(int item);
inline constexpr const char* kCourtOkHelp =
    "If information is correct press Enter or press Tab to change an entry.";
inline constexpr const char* kCourtCancelHelp = "Cancel information input and return to Main Menu.";

// A count (items 2 to 10): "N" or "n", exactly "0", or one or two digits worth 1 to 99 ("05"
// is 5; "00" is refused). Blanks around the value are ignored.
bool ValidateCount(std::string_view value);
// The age at the first conviction (item 1): "N" or "n", or one or two digits worth 5 to 99.
bool ValidateAge(std::string_view value);

// Enter in an item, and "Information OK" for it: the value trimmed and a single "n" made "N"
// (what the field shows afterwards), and whether the item accepts it.
struct CourtCheck {
    bool accepted;
    std::string value;
};
CourtCheck CheckCourtItem(int item, std::string_view value);

// The order "Information OK" checks the items in: confinement first, then the age, then the
// other counts.
inline constexpr std::array<int, kCourtItemCount> kCourtCheckOrder = {6, 1, 2, 3, 4,
                                                                      5, 7, 8, 9, 10};

// A character typed in a count field that already holds `length` characters, `selected` of them
// selected: true when it is refused with a beep (the field is full and typing would not replace
// all of it). Backspace is never refused.
bool CountFieldRefusesKey(int length, int selected, bool backspace);

using CourtValues = std::array<std::string, kCourtItemCount>;

// GetCourtData: the ten values of the client in `slot`, trimmed, and stored back into the slot
// in that form. Only while editing; a new entry starts with empty fields.
CourtValues GetCourtData(ProgramState& state, int slot);

// "Information OK": every item's Enter check runs (its value put back into `values`); the first
// refused item in check order is returned. Otherwise SaveCourtData: the values go into `slot`,
// and while editing the record is written. A failed write throws FileError with memory and file
// as they were. ("Cancel Input" stores nothing; a new client is given up by its session.)
std::optional<int> AcceptCourtHistory(ProgramState& state, int slot, bool editing,
                                      CourtValues& values);

} // namespace qvoj
