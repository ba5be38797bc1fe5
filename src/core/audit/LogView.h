#pragma once
// The activity log as a reader sees it: every log file of a data location read and checked,
// its lines newest first, those of one client, and the lot as a spreadsheet.
#include "core/audit/LogFormat.h"

#include <string>
#include <vector>

namespace qvoj {

class FileSystem;

struct LogFile {
    std::string path;
    ActivityLogContents contents;
};

// Every log file of the data location, oldest first; one that is not a plain file reads as
// Foreign. Throws FileError when one cannot be read.
std::vector<LogFile> ReadActivityLogs(const FileSystem& fs, const std::string& dataPath);

// What the log files of a data location say together, for whoever checks the chain.
struct LogVerdict {
    // False when a file's chain is broken, a file is not this program's log, or a log was set
    // aside (a log after the first begins by naming the one before it, which the program found
    // damaged or foreign and stopped writing to): `problem` then says so, naming the first
    // file and line where it shows.
    bool holds = true;
    std::string problem;
    // The lines a write cut short left at a file's end (not tampering), one sentence each.
    std::vector<std::string> notices;
    // Everything in one sentence.
    std::string summary;
};
LogVerdict VerifyActivityLogs(const std::vector<LogFile>& files);

// Every line of the files, oldest first, as text: the file and line ("DATA401.LOG:3"), then
// the line's fields as the log writes them (escaped, without the hash), tab-separated, each
// line ended by a line feed. Lines after a break are shown too; the verdict says which hold.
std::string LogListing(const std::vector<LogFile>& files);

// One line for display, with the file it is in (its name only).
struct LogRow {
    std::string file;
    LogRecord record;
};

// The lines of all the files, newest first: the order they were written in, reversed (the
// clock may have been set back, the files' order cannot).
std::vector<LogRow> NewestFirst(const std::vector<LogFile>& files);
// The rows of the client in `slot`.
std::vector<LogRow> ForClient(const std::vector<LogRow>& rows, int slot);

// The details in one line of text: "key=value; key=value".
std::string DetailsText(const LogEntry& entry);

// The rows as comma-separated values, as the scores are exported (UTF-8 with a byte order
// mark, RFC 4180 quoting, CR LF): a header row, then one row per line in the order given.
std::string ActivityLogCsv(const std::vector<LogRow>& rows);

} // namespace qvoj
