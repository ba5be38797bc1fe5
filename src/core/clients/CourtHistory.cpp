/*
 * Holds the court history screen's item table and checks, and applies "Information OK". Each
 * item's value is trimmed, its N mark made capital, and it is checked as an age or a count. The
 * first refusal in kCourtCheckOrder is reported. If nothing is refused, the ten values go into the
 * slot's record. While editing, that record is stored through the client file, and a log entry is
 * made when something changed.
 */
#include "core/clients/CourtHistory.h"

#include "core/audit/ActivityLog.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/clients/EntryValues.h"

namespace qvoj {

// Only item 1 has age set, which gives it the 5 to 99 range and its own help and error text.
const std::array<CourtItemSpec, kCourtItemCount> kCourtItemSpecs = {{
    {1, Field::AgeAtFirstConviction,
     "1. Your age at your first conviction:", "txtAgeAtFirstConviction", true},
    {2, Field::Probation, "2. Number of times on probation:", "txtProbation", false},
    {3, Field::ProbationRevocations,
     "3. Number of probation revocations:", "txtProbationRevocations", false},
    {4, Field::JuvHearings, "4. Number of juvenile court hearings:", "txtJuvHearings", false},
    {5, Field::Detention, "5. Number of times in juvenile detention:", "txtDetention", false},
    {6, Field::Confinement, "6. Number of times in juvenile confinement: ", "txtConfinement",
     false},
    {7, Field::DVArrests, "7. Number of domestic violence arrests:", "txtDVArrests", false},
    {8, Field::AlcoholArrests, "8. Number of alcohol-related arrests:", "txtAlcoholArrests", false},
    {9, Field::DrugArrests, "9. Number of drug-related arrests:", "txtDrugArrests", false},
    {10, Field::Assaults, "10. Number of assault (not domestic violence) arrests:", "txtAssaults",
     false},
}};

namespace {

// at throws for an item outside 1 to 10 instead of reading past the table.
const CourtItemSpec& spec(int item) {
    return kCourtItemSpecs.at(static_cast<std::size_t>(item - 1));
}

} // namespace

const char* CourtHelp(int item) {
    return spec(item).age ? "Type a value 5 to 99 or N for Not Available, then press Enter."
                          : "Type a value 0 to 99 or N for Not Available, then press Enter.";
}

const char* CourtError(int item) {
    return spec(item).age
               ? "Enter age in years from 5 to 99 or N for Not Available. Press Enter to continue."
               : "Type a number from 0 to 99 or N for Not Available. Press Enter to continue.";
}

bool ValidateCount(std::string_view value) {
    const std::string t = trimBlanks(value);
    // Exactly "0" is the one zero taken here; "00" falls through and is refused by the *n > 0
    // test.
    if (IsNotAvailableMark(t) || t == "0")
        return true;
    // Digits only: the scoring engine reads a count by its digits, so "+5" or ".5" would be
    // stored as one number and scored as another.
    const std::optional<int> n = t.size() <= kCourtFieldLength ? WholeNumber(t) : std::nullopt;
    // "05" is 5 and accepted; "100" is refused by length before its value is read.
    return n && *n > 0 && *n <= 99;
}

bool ValidateAge(std::string_view value) {
    // No trimming here, so " 5" is refused; CheckCourtItem passes the value already trimmed.
    if (IsNotAvailableMark(value))
        return true;
    const std::optional<int> n =
        value.size() <= kCourtFieldLength ? WholeNumber(value) : std::nullopt;
    return n && *n >= 5 && *n <= 99;
}

CourtCheck CheckCourtItem(int item, std::string_view value) {
    const std::string trimmed = trimBlanks(value);
    // A typed "n" is shown and stored as "N".
    std::string shown = IsNotAvailableMark(trimmed) ? std::string(1, 'N') : trimmed;
    const bool accepted = spec(item).age ? ValidateAge(shown) : ValidateCount(shown);
    return {accepted, std::move(shown)};
}

bool CountFieldRefusesKey(int length, int selected, bool backspace) {
    // With "12" fully selected a key replaces it; with one character selected, 2 >= 2 and 1 < 2,
    // so the key is refused.
    return !backspace && length >= kCourtFieldLength && selected < length;
}

CourtValues GetCourtData(ProgramState& state, int slot) {
    CourtValues values;
    ClientRecord& r = state.ClientRecords.at(std::size_t(slot));
    for (const CourtItemSpec& s : kCourtItemSpecs) {
        std::string& v = values[static_cast<std::size_t>(s.item - 1)];
        v = trimBlanks(r.view(s.recordField));
        // set pads on the right, so a stored " 5" becomes "5 ", the same bytes accepting "5" will
        // write, and a reload alone is not a change.
        r.set(s.recordField, v);
    }
    return values;
}

std::optional<int> AcceptCourtHistory(ProgramState& state, int slot, bool editing,
                                      CourtValues& values) {
    // Each item is put as Enter would leave it, so a value that was typed and left with Tab or
    // the mouse is checked and stored in the same form as one confirmed with Enter.
    std::array<bool, kCourtItemCount> accepted{};
    // All ten are normalised before any refusal is returned, so the caller gets every field in its
    // checked form.
    for (const CourtItemSpec& s : kCourtItemSpecs) {
        const std::size_t i = static_cast<std::size_t>(s.item - 1);
        CourtCheck check = CheckCourtItem(s.item, values[i]);
        values[i] = std::move(check.value);
        accepted[i] = check.accepted;
    }
    // With items 1 and 6 both refused, 6 is returned.
    for (int item : kCourtCheckOrder)
        if (!accepted[static_cast<std::size_t>(item - 1)])
            return item;

    // SaveCourtData.
    ClientRecord record = state.ClientRecords.at(std::size_t(slot));
    for (const CourtItemSpec& s : kCourtItemSpecs)
        record.set(s.recordField, values[static_cast<std::size_t>(s.item - 1)]);
    if (editing) {
        // Compares the slot as loaded with the filled copy.
        std::vector<FieldChange> changes =
            CourtHistoryChanges(state.ClientRecords.at(std::size_t(slot)), record);
        const auto store = [&] { StoreClientRecord(state, slot, record); };
        if (changes.empty())
            store(); // accepted as it was: nothing for the log
        else
            RecordWhenStored(state.log(), store, [&] {
                return CourtHistoryEdited{ClientRef(slot, record), changes};
            });
    } else
        state.ClientRecords.at(std::size_t(slot)) = record;
    return std::nullopt;
}

} // namespace qvoj
