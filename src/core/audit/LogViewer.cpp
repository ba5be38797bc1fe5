/*
 * Builds a viewer's state once from the log files: rows newest first, the verdict, and a client
 * list taken from those rows. choose() and typeDigit() change which rows are shown; all_ stays
 * fixed and shown_ is either all of it or one client's filtered copy.
 */
#include "core/audit/LogViewer.h"

#include <map>

namespace qvoj {

namespace {

// The longest pause, in milliseconds, between two digits that still count as one number.
constexpr std::int64_t kOneNumberMs = 1000;

} // namespace

LogViewer::LogViewer(std::vector<LogFile> files)
    : all_(NewestFirst(files)), shown_(all_), verdict_(VerifyActivityLogs(files)) {
    choices_.push_back({0, "All clients"});
    // The map keeps slots in ascending order for the list. try_emplace keeps the first ID met,
    // which is the newest, even when that ID is empty.
    std::map<int, std::string> ids; // newest first: the first ID seen of each client is its last
    for (const LogRow& row : all_)
        if (row.record.slot != 0)
            ids.try_emplace(row.record.slot, row.record.id);
    for (const auto& [slot, id] : ids)
        choices_.push_back({slot, "Client " + std::to_string(slot) +
                                      (id.empty() ? std::string() : " (ID " + id + ")")});
}

void LogViewer::choose(std::size_t index) {
    // An index out of range changes nothing, neither the choice nor the rows.
    if (index >= choices_.size())
        return;
    chosen_ = index;
    const int slot = choices_[index].slot;
    shown_ = slot == 0 ? all_ : ForClient(all_, slot);
}

// Starts at 1 to skip "All clients". It compares decimal text, so "03" never matches client 3.
std::optional<std::size_t> LogViewer::choiceOf(const std::string& number) const {
    for (std::size_t i = 1; i < choices_.size(); ++i)
        if (std::to_string(choices_[i].slot) == number)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> LogViewer::typeDigit(char digit, std::int64_t atMs) {
    if (digit < '0' || digit > '9')
        return std::nullopt;
    // Example: '1' at 0 ms then '2' at 800 ms tries "12"; if there is no client 12, typed_
    // restarts as "2". A digit 1500 ms later always starts a new number.
    const bool goesOn = !typed_.empty() && atMs - lastTypedMs_ <= kOneNumberMs;
    // Updated even when the digit finds nothing, so a refused digit still starts a new one-second
    // window.
    lastTypedMs_ = atMs;
    std::optional<std::size_t> found;
    if (goesOn)
        found = choiceOf(typed_ + digit);
    if (found) {
        typed_ += digit;
    } else {
        typed_ = std::string(1, digit);
        found = choiceOf(typed_);
    }
    if (found)
        choose(*found);
    return found;
}

const std::vector<std::string>& LogViewer::columns() {
    // The details last: they are the longest, and the table gives the last column the room.
    static const std::vector<std::string> names = {"Time", "Event",   "Client", "ID",
                                                   "User", "Version", "Line",   "Details"};
    return names;
}

std::vector<std::string> LogViewer::cells(const LogRow& row) {
    const LogRecord& r = row.record;
    // The order must match columns(), with the details last.
    return {r.time,
            r.event,
            r.slot == 0 ? std::string() : std::to_string(r.slot),
            r.id,
            r.user,
            r.version,
            row.file + ":" + std::to_string(r.line),
            DetailsText(r)};
}

std::string LogViewer::fullText(const LogRow& row) {
    const LogRecord& r = row.record;
    std::string text =
        row.file + ", line " + std::to_string(r.line) + "\n" + r.time + "  " + r.event + "\n";
    if (r.slot != 0)
        text += "Client " + std::to_string(r.slot) + (r.id.empty() ? "" : ", ID " + r.id) + "\n";
    text += "User " + r.user + ", version " + r.version + "\n";
    for (const LogDetail& d : r.details)
        text += d.key + " = " + d.value + "\n";
    return text;
}

} // namespace qvoj
