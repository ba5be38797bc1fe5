/*
 * Checks, normalises and stores the seven client information fields the client screen collects. A
 * ClientInfoSession opens on one slot, either editing a client on file or entering a new one. When
 * it opens, it loads what the fields show and remembers the last counted value of each field.
 * countEdit counts each differing entry against the edit allowance. accept checks every field in
 * the kInfoFields order, counts any changes not yet reported, then either saves the edited record
 * through StoreClientRecord or, for a new client, fills the slot that StartNewClient prepares
 * without writing the file.
 */
#include "core/clients/ClientInfo.h"

#include "core/audit/ActivityLog.h"
#include "core/base/Dates.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/clients/EntryValues.h"

#include <cstdio>

namespace qvoj {

// One spec per field in screen order, each giving the field, the record field it is stored in, its
// kind, label, control name, width (0 for lists) and two help texts.
const std::array<InfoFieldSpec, kInfoFieldCount> kInfoFields = {{
    {InfoField::Name, Field::Name, InfoFieldKind::Text, "Client Name:", "txtName", 25,
     "Type client's name (up to 25 characters) or N for not available, then press Enter.",
     "Enter client's name. Press Enter to continue."},
    {InfoField::Age, Field::Age, InfoFieldKind::Text, "Age:", "txtAge", 2,
     "Type age in years or N for not available, then press Enter.",
     "Enter age of client in number of years. Press Enter to continue."},
    {InfoField::Gender, Field::Gender, InfoFieldKind::List, "Sex:", "cmbGender", 0,
     "Use up or down arrow keys to select sex or N/A for not available, then press Enter.",
     "Press down arrow to select sex or N for not available. Press Enter to continue."},
    {InfoField::Race, Field::Race, InfoFieldKind::List, "Ethnicity (Race):", "cmbRace", 0,
     "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press "
     "Enter.",
     "Press down arrow to select ethnicity. Press Enter to continue."},
    {InfoField::Education, Field::Education, InfoFieldKind::List, "Education:", "cmbEducation", 0,
     "Use up or down arrow keys to select education level or N/A for not available, then press "
     "Enter.",
     "Press down arrow to select education level. Press Enter to continue."},
    {InfoField::ID, Field::ID, InfoFieldKind::Text, "ID #:", "txtID", 11,
     "Enter ID number or N for not available, then press Enter.",
     "Enter an ID number for this client. Press Enter to continue."},
    {InfoField::DOB, Field::DOB, InfoFieldKind::Date, "Date of Birth:", "mskDOB", 10,
     "Enter date of birth or N for not available, then press Enter.",
     "Enter date of birth month, day, year as mm/dd/yyyy or N for Not Available. Press Enter to "
     "continue."},
}};

const char* const kInfoOkHelp =
    "If information is correct press Enter or press Tab to change an entry.";
const char* const kInfoCancelHelp = "Cancel information input and return to Main Menu.";

namespace {

constexpr const char* kNameDeletedHelp =
    "Client name has been deleted. Editing is not permitted. Press Enter to continue.";
constexpr const char* kNoFurtherEditingHelp =
    "No further editing permitted. Press Enter to save and continue.";
constexpr const char* kExceededMessage = "Exceeded limits of editing. Press Enter to continue.";

// How a choice list takes typed characters: the digits up to its last code select that entry;
// "N" picks "N/A" in the sex list and only opens the others.
struct ListKeyRule {
    // The field this rule applies to; listRule looks rules up by it.
    InfoField list;
    // The highest code the list accepts: a stored or typed digit above it is not an entry of the
    // list.
    char lastCode;
    bool markSelectsNotAvailable;
};
// Only the sex list's rule lets "N" select an entry, and that entry is index 0.
constexpr std::array<ListKeyRule, 3> kListKeys = {{
    {InfoField::Gender, '2', true},
    {InfoField::Race, '6', false},
    {InfoField::Education, '8', false},
}};

// Indexed by the field's enum value through at(), so the entries must stay in InfoField order; the
// ID field leads nowhere.
constexpr std::array<std::optional<InfoField>, kInfoFieldCount> kNextOnEnter = {
    InfoField::Age,       InfoField::Gender, InfoField::Race,
    InfoField::Education, InfoField::ID,     std::nullopt,
    InfoField::Gender, // the date of birth leads back to the sex field
};

// The field's enum value as an index into the per-field arrays.
std::size_t at(InfoField f) {
    return static_cast<std::size_t>(f);
}

const ListKeyRule& listRule(InfoField list) {
    for (const ListKeyRule& r : kListKeys)
        if (r.list == list)
            return r;
    // Reached only for a field without a rule, which then gets the sex list's rule.
    return kListKeys[0];
}

// The date as it is compared and stored: "N" for a date of birth not available, whatever
// follows it in the field; otherwise the field's text.
std::string dateValue(std::string_view text) {
    // Upper-casing makes a typed "n/__/____" compare as "N".
    std::string t = upperAscii(trimBlanks(text));
    if (!t.empty() && t[0] == 'N')
        return "N";
    return t;
}

// A stored date of birth in the same form: "N" whatever follows it (older records hold the
// date field's placeholders after it), a date as "mm/dd/yyyy" (the report's rewrite stores
// "m/d/yyyy"), anything else as it is.
std::string storedDateValue(std::string_view stored) {
    const std::string t = trimBlanks(stored);
    int month = 0, day = 0, year = 0;
    if (!t.empty() && (t[0] == 'N' || t[0] == 'n'))
        return "N";
    // Text that is not a stored date, such as "N/A?", is returned trimmed so that changedFrom
    // still compares it.
    if (!ParseStoredDate(t, month, day, year))
        return t;
    char buf[16];
    // For example, a stored "3/7/1990" becomes "03/07/1990", so it matches what the date field
    // produces for the same day.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month, day, year);
    return buf;
}

// What the date field shows for a stored date of birth.
std::string dateFieldText(std::string_view stored) {
    const std::string value = storedDateValue(stored);
    // Keeps the field's placeholders after the "N", so the mask stays whole.
    if (value == "N")
        return "N" + std::string(kEmptyDateText.substr(1));
    // A stored date that GoodDate rejects shows as an empty date field rather than as bad text.
    return GoodDate(value) ? value : std::string(kEmptyDateText);
}

// A stored code as the list's value: its digit when the list has that entry, else "".
std::string listValue(InfoField list, std::string_view stored) {
    const char c = stored.empty() ? ' ' : stored[0];
    // For example, a race stored as "7" gives "" because the race list ends at '6', and a blank
    // stored code also gives "".
    return c >= '0' && c <= listRule(list).lastCode ? std::string(1, c) : std::string();
}

} // namespace

// Only the three list fields have labels; every other field gets an empty span.
std::span<const std::string_view> ListLabels(const CodeTables& tables, InfoField list) {
    switch (list) {
    case InfoField::Gender:
        return tables.gender.labels;
    case InfoField::Race:
        return tables.race.labels;
    case InfoField::Education:
        return tables.education.labels;
    default:
        return {};
    }
}

EntryCheck CheckInfoField(InfoField f, std::string_view value) {
    switch (f) {
    case InfoField::Name:
        // A name of blanks would be stored as a cleared name field.
        return {!trimBlanks(value).empty(), std::string(value)};
    case InfoField::Age: {
        const std::string t = trimBlanks(value);
        if (IsNotAvailableMark(t))
            return {true, "N"};
        const std::optional<int> years = WholeNumber(t);
        // Only 11 to 99 years pass: "10" and "100" are refused, as is anything WholeNumber cannot
        // read.
        if (years && *years > 10 && *years < 100)
            return {true, t};
        return {false, ""};
    }
    case InfoField::Gender:
    case InfoField::Race:
    case InfoField::Education:
        // Accepted only when the value is exactly one code of the list, so "", "12" or a code
        // above lastCode is refused.
        return {listValue(f, value) == value && !value.empty(), std::string(value)};
    case InfoField::ID: {
        // Any form that IsNotAvailableMark accepts is stored as "N"; any other non-blank ID is
        // kept as typed.
        const std::string id = IsNotAvailableMark(value) ? "N" : std::string(value);
        return {!trimBlanks(id).empty(), id};
    }
    case InfoField::DOB: {
        const std::string t = dateValue(value);
        return {t == "N" || GoodDate(t), t};
    }
    }
    // Reached only for a value outside the enum.
    return {false, std::string(value)};
}

std::optional<InfoField> NextOnEnter(InfoField f) {
    return kNextOnEnter[at(f)];
}

ListKey ListFieldKey(InfoField list, char typed) {
    const ListKeyRule& rule = listRule(list);
    // A digit selects the entry of the same index, so '0' selects the first entry.
    if (typed >= '0' && typed <= rule.lastCode)
        return {true, typed - '0', false};
    if (typed == 'N' || typed == 'n')
        return rule.markSelectsNotAvailable ? ListKey{true, 0, false} : ListKey{true, -1, true};
    return {false, -1, false};
}

ClientInfoSession::ClientInfoSession(ProgramState& state, int slot, bool editing)
    : state_(state), slot_(slot), editing_(editing) {
    if (editing_) {
        // RecordToScreen.
        ClientRecord& r = record();
        for (const InfoFieldSpec& spec : kInfoFields) {
            const std::string stored = r.get(spec.recordField);
            std::string shown;
            switch (spec.kind) {
            case InfoFieldKind::Text:
                shown = trimBlanks(stored);
                // Writes the trimmed text back into the slot's record, so the record and the field
                // agree before anything is compared.
                r.set(spec.recordField, shown);
                break;
            case InfoFieldKind::List:
                shown = listValue(spec.field, stored);
                break;
            case InfoFieldKind::Date:
                // Only the trimmed date is stored back; the field shows the normalised form or the
                // empty mask.
                r.set(spec.recordField, trimBlanks(stored));
                shown = dateFieldText(stored);
                break;
            }
            loaded_[at(spec.field)] = shown;
        }
        // Only a '1' in the first place of NameDeleted marks the name as deleted.
        nameDeleted_ = r.view(Field::NameDeleted)[0] == '1';
        // storedCount_ stays the count as it was loaded, which accept tests; count_ grows as edits
        // are made.
        storedCount_ = WholeNumber(trimBlanks(r.view(Field::EditCount))).value_or(0);
        count_ = storedCount_;
        for (std::size_t i = 0; i < loaded_.size(); ++i)
            lastCounted_[i] = i == at(InfoField::DOB) ? dateValue(loaded_[i]) : loaded_[i];
    } else {
        // A new client starts with an empty date mask, and no edits are counted for it.
        loaded_[at(InfoField::DOB)] = std::string(kEmptyDateText);
        lastCounted_[at(InfoField::DOB)] = std::string(kEmptyDateText);
    }
}

std::string ClientInfoSession::loadMessage() const {
    if (nameDeleted_)
        return kNameDeletedHelp;
    // Only exactly at the allowance; count_ is clamped there by countEdit.
    if (count_ == kEditAllowance)
        return kExceededMessage;
    return {};
}

std::string ClientInfoSession::okHelp() const {
    if (nameDeleted_)
        return kNameDeletedHelp;
    if (count_ >= kEditAllowance)
        return kNoFurtherEditingHelp;
    return kInfoOkHelp;
}

std::optional<InfoBox> ClientInfoSession::activationBox() const {
    if (!editing_)
        return std::nullopt;
    if (nameDeleted_)
        return InfoBox{"Name Deleted", "This client's name has been deleted.\n"
                                       "Editing this information is no longer permitted."};
    if (count_ == kEditAllowance)
        return InfoBox{"Edit Limit Reached",
                       "This client's information has been changed 3 times.\n"
                       "No further editing is permitted. Press Enter to continue."};
    return std::nullopt;
}

InfoBox ClientInfoSession::EditLimitBox() {
    return {"Edit Limit Reached", "This client's information has been edited\n"
                                  "3 times already. Further editing of this\n"
                                  "information is no longer permitted."};
}

ClientInfoSession::Count ClientInfoSession::countEdit(InfoField f, std::string_view value) {
    if (!editing_)
        return Count::Unchanged;
    // The date of birth is compared in its stored form, so "n" and "N__/__/____" count as the same
    // value.
    const std::string now = f == InfoField::DOB ? dateValue(value) : std::string(value);
    if (now == lastCounted_[at(f)])
        return Count::Unchanged;
    const bool wasOpen = !locked();
    // At the allowance the value is not remembered and count_ is set back to the allowance, so
    // count_ never goes above it. Only the edit that closes the session reports LimitReached.
    ++count_;
    if (count_ < kEditAllowance) {
        // The same change is not counted twice.
        lastCounted_[at(f)] = now;
        return Count::Counted;
    }
    count_ = kEditAllowance;
    return wasOpen ? Count::LimitReached : Count::Counted;
}

void ClientInfoSession::countUnreported(const InfoValues& values) {
    // Compared as Enter leaves them, so a value counted as typed ("n", a blank after the age)
    // is not counted again for the form it is stored in.
    for (const InfoFieldSpec& spec : kInfoFields) {
        const std::string& now = values[at(spec.field)];
        // The remembered value is passed through CheckInfoField first. For example, an age
        // remembered as "n" becomes "N", which equals the accepted value, so it is not counted a
        // second time.
        if (CheckInfoField(spec.field, lastCounted_[at(spec.field)]).value != now)
            countEdit(spec.field, now);
    }
}

bool ClientInfoSession::changedFrom(const ClientRecord& stored, const InfoValues& values) const {
    for (const InfoFieldSpec& spec : kInfoFields) {
        const std::string& now = values[at(spec.field)];
        const bool date = spec.kind == InfoFieldKind::Date;
        // Stored text fields are trimmed and stored dates are normalised, so padding or a
        // "m/d/yyyy" rewrite does not count as a change.
        const std::string was = date ? storedDateValue(stored.view(spec.recordField))
                                     : trimBlanks(stored.view(spec.recordField));
        if ((date ? dateValue(now) : now) != was)
            return true;
    }
    return false;
}

ClientRecord ClientInfoSession::filled(ClientRecord record, const InfoValues& values) const {
    // RecordToDB.
    for (const InfoFieldSpec& spec : kInfoFields) {
        const std::string& v = values[at(spec.field)];
        // Dates are stored as "N" or as the checked date text; every other value is stored as
        // accepted.
        record.set(spec.recordField, spec.kind == InfoFieldKind::Date ? dateValue(v) : v);
    }
    record.set(Field::NameDeleted, nameDeleted_ ? "1" : "0");
    // The session's count, including edits made now, so a later session opens with it as
    // storedCount_.
    record.set(Field::EditCount, std::to_string(count_));
    return record;
}

std::optional<InfoField> ClientInfoSession::accept(InfoValues& values, std::string_view today) {
    // Locked from the start: nothing is checked and nothing written; the sequence goes on.
    if (lockedOnLoad())
        return std::nullopt;
    // Each checked value replaces the typed one, so the caller sees "N" for a not-available age.
    // The first refused field, in kInfoFields order, is returned, and the fields after it are left
    // unchecked.
    for (const InfoFieldSpec& spec : kInfoFields) {
        const EntryCheck check = CheckInfoField(spec.field, values[at(spec.field)]);
        values[at(spec.field)] = check.value;
        if (!check.accepted)
            return spec.field;
    }
    if (editing_) {
        countUnreported(values);
        const ClientRecord stored = record();
        // The test uses the count as loaded, so the edit that reaches the allowance is still
        // saved; nothing is saved when the values match the stored record.
        if (changedFrom(stored, values) && storedCount_ < kEditAllowance) {
            const ClientRecord edited = filled(stored, values);
            RecordWhenStored(
                state_.log(), [&] { StoreClientRecord(state_, slot_, edited); },
                [&] {
                    return ClientInfoEdited{ClientRef(slot_, edited),
                                            ClientInfoChanges(stored, edited)};
                });
        }
        return std::nullopt;
    }
    // The new client lives in memory, in the first free slot, until its answers are complete.
    if (slot_ != state_.ClientCount + 1)
        throw ClientFileRefused("The data disk was opened again after this client was started, "
                                "so the client was not entered.");
    // Throws ClientFileRefused when the file is full. It resets the answers, NameDeleted,
    // EditCount and TestDate of the slot before filled writes the seven fields over the rest.
    StartNewClient(state_, today);
    record() = filled(record(), values);
    return std::nullopt;
}

} // namespace qvoj
