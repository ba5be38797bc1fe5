#pragma once
// What the activity log's viewer shows: every log file of the data location, read once, its
// lines newest first, for every client or for one; the chain's state in a sentence; and the
// lines shown as a spreadsheet. Read-only: nothing here writes to the log.
#include "core/audit/LogView.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvoj {

class LogViewer {
public:
    explicit LogViewer(std::vector<LogFile> files);

    // The client list: "All clients", then each client the log names, by number, with the ID
    // its newest line gives ("Client 3 (ID 212-56-9378)").
    struct ClientChoice {
        int slot; // 0: every client
        std::string label;
    };
    const std::vector<ClientChoice>& choices() const { return choices_; }
    std::size_t chosen() const { return chosen_; }
    void choose(std::size_t index);

    // A digit typed in the client list, `atMs` milliseconds into the run: digits typed within a
    // second of each other make one number ("1" then "2": client 12), and the client of that
    // number is chosen. When no client has the number, the digit alone is tried; nothing when
    // that names none either (the key is refused).
    std::optional<std::size_t> typeDigit(char digit, std::int64_t atMs);

    // The lines shown, newest first.
    const std::vector<LogRow>& rows() const { return shown_; }
    // The table's columns, and one row's cells.
    static const std::vector<std::string>& columns();
    static std::vector<std::string> cells(const LogRow& row);
    // One row in full, a field a line, each detail on its own line: for the details a table
    // cell has no room for.
    static std::string fullText(const LogRow& row);

    const LogVerdict& verdict() const { return verdict_; }
    // The lines shown, as ActivityLogCsv writes them.
    std::string csv() const { return ActivityLogCsv(shown_); }

private:
    std::optional<std::size_t> choiceOf(const std::string& number) const;

    std::vector<LogRow> all_;
    std::vector<LogRow> shown_;
    std::vector<ClientChoice> choices_;
    std::size_t chosen_ = 0;
    LogVerdict verdict_;
    std::string typed_;
    std::int64_t lastTypedMs_ = 0;
};

} // namespace qvoj
