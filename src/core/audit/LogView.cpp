#include "core/audit/LogView.h"

#include "core/audit/ActivityLog.h"
#include "core/base/FileSystem.h"
#include "core/scoring/CsvExport.h"

namespace qvoj {

std::vector<LogFile> ReadActivityLogs(const FileSystem& fs, const std::string& dataPath) {
    std::vector<LogFile> files;
    for (const std::string& path : ActivityLogPaths(fs, dataPath)) {
        try {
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

std::vector<LogRow> NewestFirst(const std::vector<LogFile>& files) {
    std::vector<LogRow> rows;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const std::vector<LogRecord>& records = file->contents.records;
        for (auto r = records.rbegin(); r != records.rend(); ++r)
            rows.push_back({nameOf(file->path), *r});
    }
    return rows;
}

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
