#pragma once
// The activity log's lines, and the chain that ties each line to the one before it.
//
// A line is UTF-8 text ended by a line feed, its fields separated by tabs:
//
//   time  user  version  event  slot  ID  [key=value ...]  hash
//
// time is ISO 8601 with the offset from UTC ("2026-12-12T14:03:07+01:00"), user the
// operating-system user, version the program's, slot the client's number (empty when the event
// concerns no one client) and ID the client's ID as typed. hash is the SHA-256, in lowercase
// hex, of the line before it (without its line feed; nothing for a file's first line), a line
// feed, and this line up to and including the tab before the hash. So each line vouches for the
// one before it and for its own text: a line edited, removed, moved or put in breaks the chain
// at that line. (Removing whole lines from the end leaves a shorter chain that still holds; the
// program notices that only while it is running.)
//
// In every field a backslash, tab, line feed and carriage return are written \\, \t, \n and
// \r, and any other control character, or a byte that is not part of valid UTF-8, as \xHH.
//
// A file's first line is the event "log started" (format=1). A write cut short by a crash, a
// power cut or a full disk leaves bytes that do not end in a line feed at the end of the file
// (a torn tail): the lines before them still hold. The writer never removes them: the next
// time it writes, it ends them with a line feed and writes the event "incomplete line", which
// follows the last whole line in the chain and names the size and SHA-256 of every byte
// between that line and itself; the chain goes on from it. A line that does not read but does
// end in a line feed, anywhere, was not left by a crash and breaks the chain.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

inline constexpr std::string_view kLogFormat = "1";
inline constexpr std::string_view kLogStartedEvent = "log started";
inline constexpr std::string_view kIncompleteLineEvent = "incomplete line";

struct LogDetail {
    std::string key;
    std::string value;
    bool operator==(const LogDetail&) const = default;
};

// What one line says, its fields as they read (not escaped).
struct LogEntry {
    std::string time;
    std::string user;
    std::string version;
    std::string event;
    int slot = 0; // 0: no one client
    std::string id;
    std::vector<LogDetail> details;

    // The value of the first detail of this key, if any.
    std::optional<std::string> detail(std::string_view key) const;
};

// A line as read back: where it is and the hash it carries.
struct LogRecord : LogEntry {
    int line = 0; // 1-based, in its file
    std::string hash;
};

std::string Sha256Hex(std::string_view bytes);

// `text` as a field of a line writes it: \\, \t, \n, \r, and \xHH for any other control
// character or byte that is not UTF-8, so that it shows nothing that could drive a terminal.
std::string EscapeLogField(std::string_view text);

// The line (without its line feed) that follows `previousLine` (empty for a file's first line).
// Throws std::invalid_argument for a time not in the form above, a slot outside 0..9999, or
// a detail key that is empty or holds "=": lines the reader would not take back.
std::string EncodeLogLine(const LogEntry& entry, std::string_view previousLine);

// The line's fields, when it has the shape of a whole line; nothing for an incomplete or
// foreign one. The hash is not checked here.
std::optional<LogRecord> ParseLogLine(std::string_view line);

// What a whole log file is worth.
struct LogCheck {
    enum class State {
        Intact,   // every line is in the chain (an empty file included)
        TornTail, // intact up to an incomplete end, as a crash or a full disk leaves it
        Broken,   // a line breaks the chain: changed, removed, moved or put in
        Foreign,  // not an activity log this program writes
    };
    State state = State::Intact;
    int badLine = 0;     // Broken, Foreign: the first line that fails; TornTail: the first torn one
    std::string problem; // Broken, Foreign, TornTail: what is wrong at badLine, in a sentence
    int lines = 0;       // lines in the file, whole or not

    // Where the chain ends, for the next line: the last line in the chain (empty when none)
    // and the byte just past it (past its line feed when it has one).
    std::string lastLine;
    std::size_t chainEnd = 0;
    bool lastLineEnded = true;

    bool usable() const { return state == State::Intact || state == State::TornTail; }
};

struct ActivityLogContents {
    LogCheck check;
    // Every whole line, in file order, those after a break included (the check says from
    // which line on the chain no longer vouches for them).
    std::vector<LogRecord> records;
};

// Reads and checks a whole log file.
ActivityLogContents ReadActivityLog(std::string_view bytes);
// Checks it only, keeping no records (the writer's look before the first line of a run).
LogCheck CheckActivityLog(std::string_view bytes);

// The check in a sentence naming the file and the line: "DATA401.LOG: line 7 does not ...".
std::string DescribeLogCheck(const LogCheck& check, const std::string& fileName);

} // namespace qvoj
