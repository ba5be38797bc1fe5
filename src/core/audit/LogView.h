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
