/*
 * Reads every log file of a data location into LogFile entries, judges them together, and turns
 * their records into a text listing, rows newest first, one client's rows and CSV.
 * ReadActivityLogs feeds both VerifyActivityLogs and NewestFirst; ForClient and ActivityLogCsv
 * take NewestFirst's rows. All of these rely on the files staying in the oldest-first order
 * ActivityLogPaths gives, because the chain check compares each file with the one before it.
 */
#include "core/audit/LogView.h"

#include "core/audit/ActivityLog.h"
#include "core/base/FileSystem.h"
#include "core/scoring/CsvExport.h"

namespace qvoj {

std::vector<LogFile> ReadActivityLogs(const FileSystem& fs, const std::string& dataPath) {
    std::vector<LogFile> files;
    for (const std::string& path : ActivityLogPaths(fs, dataPath)) {
        try {
            // Only NotRegularFileError is caught here; any other FileError from reading passes on
            // to the caller and ends the whole read.
            files.push_back({path, ReadActivityLog(fs.readRegular(path).bytes)});
        } catch (const NotRegularFileError&) {
            // The writer set it aside and went on in the next file; so does the reader.
            LogFile set{path, {}};
            set.contents.check.state = LogCheck::State::Foreign;
            set.contents.check.badLine = 1;
            set.contents.check.problem =
                "it is not a plain file (a link, a folder, a device or a pipe)";
            files.push_back(std::move(set));
        }
    }
    return files;
}

LogVerdict VerifyActivityLogs(const std::vector<LogFile>& files) {
    LogVerdict v;
    // Keeps only the first problem met, so `problem` names the earliest file that fails and later
    // failures are dropped.
    const auto fail = [&](std::string problem) {
        if (v.holds) {
            v.holds = false;
            v.problem = std::move(problem);
        }
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = nameOf(files[i].path);
        const LogCheck& check = files[i].contents.check;
        // A log started beside a set-aside one names it in its first line; the one it names
        // must be the file before it, and there must be one.
        const std::vector<LogRecord>& records = files[i].contents.records;
        // The "previous" detail is taken only from a usable file's first record; a file with no
        // records counts as naming no other log.
        const std::optional<std::string> follows =
            check.usable() && !records.empty() ? records[0].detail("previous") : std::nullopt;
        const std::string before = i == 0 ? std::string() : nameOf(files[i - 1].path);
        // For the first file `before` is empty, so any "previous" there fails ("which is not
        // there"). A later file must name exactly the file before it: with DATA401.LOG then
        // DATA402.LOG, DATA402's first line needs previous=DATA401.LOG, and missing it reads
        // "follows no other log, not DATA401.LOG".
        if (!check.usable())
            fail(DescribeLogCheck(check, name));
        else if (follows.value_or("") != before)
            fail(name + ": line 1 follows " + (follows ? *follows : std::string("no other log")) +
                 (i == 0 ? ", which is not there" : ", not " + before));
        else if (check.state == LogCheck::State::TornTail)
            v.notices.push_back(DescribeLogCheck(check, name));
        if (i + 1 < files.size() && check.usable()) {
            // It reads well now, yet the program stopped writing to it: the next log says why
            // (lines removed from its end, say, which leave a chain that holds).
            const std::vector<LogRecord>& next = files[i + 1].contents.records;
            const std::optional<std::string> why =
                next.empty() || next[0].line != 1 ? std::nullopt : next[0].detail("previous state");
            fail(nameOf(files[i + 1].path) + ": line 1 says " + name + " was set aside" +
                 (why ? " as " + *why : std::string()) + "; the log has not been whole since");
        }
    }
    // The summary prefers the problem, then "no log", then the first torn-tail notice, and
    // otherwise the last file's own check.
    if (!v.holds) {
        v.summary = v.problem;
    } else if (files.empty()) {
        v.summary = "There is no activity log here yet.";
    } else if (!v.notices.empty()) {
        v.summary = v.notices.front();
    } else {
        v.summary = DescribeLogCheck(files.back().contents.check, nameOf(files.back().path));
    }
    return v;
}

std::string LogListing(const std::vector<LogFile>& files) {
    std::string out;
    for (const LogFile& file : files) {
        const std::string name = nameOf(file.path);
        for (const LogRecord& r : file.contents.records) {
            // Each listed line begins with the file's name and the record's line number, e.g.
            // "DATA401.LOG:3".
            out += name + ":" + std::to_string(r.line);
            for (const std::string& field :
                 {r.time, r.user, r.version, r.event,
                  r.slot == 0 ? std::string() : std::to_string(r.slot), r.id})
                out += "\t" + EscapeLogField(field);
            for (const LogDetail& d : r.details)
                out += "\t" + EscapeLogField(d.key + "=" + d.value);
            out += "\n";
        }
    }
    return out;
}

std::vector<LogRow> NewestFirst(const std::vector<LogFile>& files) {
    std::vector<LogRow> rows;
    // Walks the files backwards and each file's records backwards, which reverses file order and
    // write order together instead of sorting by time.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const std::vector<LogRecord>& records = file->contents.records;
        for (auto r = records.rbegin(); r != records.rend(); ++r)
            rows.push_back({nameOf(file->path), *r});
    }
    return rows;
}

// Keeps rows whose slot matches exactly; slot 0 would keep only the rows that concern no client.
std::vector<LogRow> ForClient(const std::vector<LogRow>& rows, int slot) {
    std::vector<LogRow> out;
    for (const LogRow& row : rows)
        if (row.record.slot == slot)
            out.push_back(row);
    return out;
}

std::string DetailsText(const LogEntry& entry) {
    std::string text;
    for (const LogDetail& d : entry.details)
        text += (text.empty() ? "" : "; ") + d.key + "=" + d.value;
    return text;
}

std::string ActivityLogCsv(const std::vector<LogRow>& rows) {
    constexpr std::string_view kLineEnd = "\r\n";
    const auto row = [&](const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i)
            line += (i == 0 ? "" : ",") + CsvField(cells[i]);
        return line + std::string(kLineEnd);
    };
    // The byte order mark comes first, then the header; every row ends in CR LF, and each cell is
    // quoted by CsvField.
    std::string csv(kUtf8ByteOrderMark);
    csv += row({"File", "Line", "Time", "User", "Version", "Event", "Client", "ID", "Details"});
    for (const LogRow& r : rows) {
        const LogRecord& l = r.record;
        csv += row({r.file, std::to_string(l.line), l.time, l.user, l.version, l.event,
                    l.slot == 0 ? "" : std::to_string(l.slot), l.id, DetailsText(l)});
    }
    return csv;
}

} // namespace qvoj
