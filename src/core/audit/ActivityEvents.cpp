/*
 * Turns each kind of activity event into a LogEntry: an event name, an optional client, and
 * ordered key/value details. DescribeEvent hands the event to the Describe visitor, whose overload
 * for that event's type builds the entry through the chainable Entry builder. Entry holds the
 * Disclosure for its whole build: under Withheld it leaves out the client ID and writes each
 * changed answer or field as "changed". FieldChange, ChangedFields and AnswerChanges compare a
 * record before and after an edit, so an edit event's list of changes comes from the two records
 * and not from the caller.
 */
#include "core/audit/ActivityEvents.h"

#include "core/base/FileSystem.h"
#include "core/base/Text.h"

#include <array>

namespace qvoj {

namespace {

// The record's own field names, in record order.
constexpr std::array<std::string_view, kFieldLayout.size()> kFieldNames = {"Name",
                                                                           "Age",
                                                                           "Gender",
                                                                           "Race",
                                                                           "Education",
                                                                           "ID",
                                                                           "TestDate",
                                                                           "DOB",
                                                                           "AgeAtFirstConviction",
                                                                           "Probation",
                                                                           "ProbationRevocations",
                                                                           "JuvHearings",
                                                                           "Detention",
                                                                           "Confinement",
                                                                           "DVArrests",
                                                                           "AlcoholArrests",
                                                                           "DrugArrests",
                                                                           "Assaults",
                                                                           "Answers",
                                                                           "EditCount",
                                                                           "NameDeleted"};

// Indexes kFieldNames by the enum's underlying value, so that array's order has to stay in step
// with the order of Field's enumerators.
std::string_view fieldName(Field f) {
    return kFieldNames[static_cast<std::size_t>(f)];
}

// Trims the field's blanks, then converts the single-byte stored text, so logged values are never
// padded.
std::string storedText(std::string_view bytes) {
    return fromSingleByte(trimBlanks(bytes));
}

// "old" -> "new", quotes in a value doubled, so a value holding " -> " cannot be misread.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        // Doubles each quote character, so a"b becomes "a""b", and the doubled quote cannot end
        // the value early.
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}
// change("5", "6") gives "5" -> "6", the quotes set off by quoted().
std::string change(std::string_view before, std::string_view after) {
    return quoted(before) + " -> " + quoted(after);
}

std::string_view text(ClientEntry m) {
    return m == ClientEntry::OnScreen ? "on screen" : "answer sheet";
}
std::string_view text(AnswerSource s) {
    switch (s) {
    case AnswerSource::OnScreen:
        return "on screen";
    case AnswerSource::Keyed:
        return "keyed";
    case AnswerSource::Resumed:
        return "resumed";
    }
    // Reached only for a value outside the listed enumerators, which then logs as an empty string.
    return "";
}
std::string_view text(PrintMode m) {
    return m == PrintMode::Raw ? "raw" : "rendered";
}
std::string_view text(ExportOutput o) {
    switch (o) {
    case ExportOutput::Report:
        return "report";
    case ExportOutput::Scores:
        return "scores";
    case ExportOutput::Csv:
        return "csv";
    case ExportOutput::Pdf:
        return "pdf";
    }
    // As above, a value outside the four outputs yields an empty string.
    return "";
}

// Joins with commas and no spaces: {3, 7, 12} gives "3,7,12", and an empty list gives an empty
// string.
std::string slotList(const std::vector<int>& slots) {
    std::string out;
    for (const int s : slots)
        out += (out.empty() ? "" : ",") + std::to_string(s);
    return out;
}

// Builds one event's entry: its name, its client and its details in order.
class Entry {
public:
    // The disclosure is fixed here, once, so every later call on this builder follows the same
    // rule.
    Entry(std::string_view event, Disclosure disclosure) : full_(disclosure == Disclosure::Full) {
        e_.event = std::string(event);
    }
    // The slot is always written; the ID only under Full, so a Withheld entry names the client by
    // number alone.
    Entry& client(const ClientRef& c) {
        e_.slot = c.slot();
        if (full_)
            e_.id = c.id();
        return *this;
    }
    Entry& detail(std::string_view key, std::string value) {
        e_.details.push_back({std::string(key), std::move(value)});
        return *this;
    }
    Entry& detail(std::string_view key, int value) { return detail(key, std::to_string(value)); }
    // Writes the count first, even when it is zero, then one detail per change: item 12 going from
    // T to F gives key "item 12", value "T" -> "F" under Full, or "changed" under Withheld.
    Entry& items(std::string_view countKey, const std::vector<ItemChange>& changes) {
        detail(countKey, static_cast<int>(changes.size()));
        for (const ItemChange& c : changes)
            detail("item " + std::to_string(c.item),
                   full_ ? change(std::string(1, c.before), std::string(1, c.after))
                         : std::string("changed"));
        return *this;
    }
    // A hidden field (the name) gives "changed" under either disclosure, because FieldChange never
    // copied its values.
    Entry& fields(const std::vector<FieldChange>& changes) {
        for (const FieldChange& c : changes)
            detail(fieldName(c.field()),
                   c.hidden() || !full_ ? std::string("changed") : change(c.before(), c.after()));
        return *this;
    }
    // Moves the entry out and leaves e_ emptied, so call this once, and last.
    LogEntry done() { return std::move(e_); }

private:
    bool full_;
    LogEntry e_;
};

// Needs one overload per ActivityEvent alternative; std::visit fails to compile if one is missing.
struct Describe {
    Disclosure disclosure;

    Entry make(std::string_view event) const { return Entry(event, disclosure); }

    LogEntry operator()(const DataLocationOpened& e) const {
        return make("data location opened").detail("clients", e.clients).done();
    }
    LogEntry operator()(const ClientFileCreated&) const {
        return make("client file created").done();
    }
    LogEntry operator()(const ClientAdded& e) const {
        Entry out = make("client added");
        out.client(e.client).detail("entry", std::string(text(e.method)));
        // An answer-sheet client has no language, so this detail appears only for on-screen tests.
        if (!e.language.empty())
            out.detail("language", e.language);
        return out.done();
    }
    LogEntry operator()(const AnswersStored& e) const {
        Entry out = make("answers stored");
        out.client(e.client).detail("entry", std::string(text(e.source)));
        if (!e.recoveryFile.empty())
            out.detail("recovery file", nameOf(e.recoveryFile));
        // A newly stored client has no earlier answers, so this count is skipped instead of logged
        // as zero.
        if (!e.changes.empty())
            out.items("items changed", e.changes);
        return out.done();
    }
    // Unlike AnswersStored, this entry always carries the "items corrected" count, 0 included.
    LogEntry operator()(const VerificationDone& e) const {
        return make("verification done")
            .client(e.client)
            .items("items corrected", e.corrected)
            .done();
    }
    LogEntry operator()(const ClientInfoEdited& e) const {
        return make("client information edited").client(e.client).fields(e.changes).done();
    }
    LogEntry operator()(const CourtHistoryEdited& e) const {
        return make("court history edited").client(e.client).fields(e.changes).done();
    }
    LogEntry operator()(const ReportViewed& e) const {
        return make("report viewed").client(e.client).done();
    }
    LogEntry operator()(const ReportPrinted& e) const {
        return make("report printed")
            .client(e.client)
            .detail("printer", e.printer)
            .detail("job", e.jobId)
            .detail("mode", std::string(text(e.mode)))
            .done();
    }
    LogEntry operator()(const ReportSavedAsPdf& e) const {
        return make("report saved as PDF").client(e.client).done();
    }
    LogEntry operator()(const ReportExported& e) const {
        return make("report exported")
            .client(e.client)
            .detail("output", std::string(text(e.output)))
            .detail("names", e.withNames ? "included" : "left out")
            .done();
    }
    // The event has slots but no ClientRef, so no ID is written even under Full; the count is the
    // length of the slot list.
    LogEntry operator()(const NamesDeleted& e) const {
        return make("names deleted")
            .detail("count", static_cast<int>(e.clientSlots.size()))
            .detail("slots", slotList(e.clientSlots))
            .done();
    }
    LogEntry operator()(const SecretCodeChanged&) const {
        return make("Secret Code changed").done();
    }
    LogEntry operator()(const WrongSecretCodes& e) const {
        return make("wrong Secret Code").detail("count", e.count).done();
    }
    LogEntry operator()(const GuessDelayTriggered& e) const {
        return make("guess delay")
            .detail("wrong codes", e.wrongCodes)
            .detail("seconds", e.seconds)
            .done();
    }
    LogEntry operator()(const MaintenanceClientAdded& e) const {
        return make("maintenance client added").client(e.client).done();
    }
    LogEntry operator()(const SaveRefused& e) const {
        Entry out = make("save refused");
        // The entry gets a client only when the event carries one; otherwise it has just the file
        // and the reason.
        if (e.client)
            out.client(*e.client);
        return out.detail("file", nameOf(e.file)).detail("reason", "the disk was changed").done();
    }
    LogEntry operator()(const LocationEncrypted& e) const {
        return make("data location encrypted")
            .detail("clients", e.clients)
            .detail("from", e.converted ? "plain client file" : "new")
            .done();
    }
    LogEntry operator()(const DataPassphraseChanged&) const {
        return make("data passphrase changed").done();
    }
};

} // namespace

// The ID comes from the record's own ID field through storedText, so it is trimmed like any logged
// value.
ClientRef::ClientRef(int slot, const ClientRecord& record)
    : slot_(slot), id_(storedText(record.view(Field::ID))) {}

// For Name, before_ and after_ stay empty, so the name's text never reaches this object.
FieldChange::FieldChange(Field field, const ClientRecord& before, const ClientRecord& after)
    : field_(field), hidden_(field == Field::Name) {
    if (!hidden_) {
        before_ = storedText(before.view(field));
        after_ = storedText(after.view(field));
    }
}

std::vector<FieldChange> ChangedFields(const ClientRecord& before, const ClientRecord& after,
                                       std::span<const Field> fields) {
    std::vector<FieldChange> changes;
    // Compares raw field views, before trimming, so a change in blanks alone is listed even though
    // both logged values then read the same.
    for (const Field f : fields)
        if (before.view(f) != after.view(f))
            changes.push_back(FieldChange(f, before, after));
    return changes;
}

std::vector<FieldChange> ClientInfoChanges(const ClientRecord& before, const ClientRecord& after) {
    static constexpr std::array kClientInfoFields = {Field::Name, Field::Age,       Field::Gender,
                                                     Field::Race, Field::Education, Field::ID,
                                                     Field::DOB};
    return ChangedFields(before, after, kClientInfoFields);
}

std::vector<FieldChange> CourtHistoryChanges(const ClientRecord& before,
                                             const ClientRecord& after) {
    return ChangedFields(before, after, kCourtFields);
}

std::vector<ItemChange> AnswerChanges(const ClientRecord& before, const ClientRecord& after) {
    std::vector<ItemChange> changes;
    // Items run from 1 to kItemCount inclusive, the numbering used in the "item N" keys.
    for (int item = 1; item <= static_cast<int>(kItemCount); ++item)
        if (before.answer(item) != after.answer(item))
            changes.push_back({item, before.answer(item), after.answer(item)});
    return changes;
}

// The default Full disclosure applies unless the caller passes Withheld.
LogEntry DescribeEvent(const ActivityEvent& event, Disclosure disclosure) {
    return std::visit(Describe{disclosure}, event);
}

} // namespace qvoj
