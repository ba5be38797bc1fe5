#pragma once
// The activity log of a data location: who did what to which client's data, one line per
// event, in DATA401.LOG beside the client file (LogFormat.h describes the lines).
//
// The program owns one ActivityLog for its whole run, tells it which data location is open,
// and records each event with one call:
//
//   log.record(ClientAdded{ClientRef(state.CurrentClient, state.current()),
//                          ClientEntry::OnScreen, "English"});
//
// Writing never holds the work up nor stops it. Each line is appended (O_APPEND) under an
// exclusive lock on the log, so two copies of the program on one folder take turns and never
// fork the chain, and is synced to the disk before record() returns. A log that cannot be
// written (a read-only or full disk) is reported once per run, through the returned notice
// and the notice handler, and the work goes on. A log that is damaged or not this program's
// is never written to: a new one is started beside it (DATA401.L02, then L03 ... L99), whose
// first line names the old one and its SHA-256, and the user is told.
//
// One thread records (the screens'); an event costs one open, one write and one data sync,
// and the first of a run also reads the log through once to check it.
#include "core/audit/ActivityEvents.h"
#include "core/base/FileSystem.h"
#include "core/base/SafeWrite.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qvoj {

inline constexpr std::string_view kActivityLogName = "DATA401.LOG";
inline constexpr int kMaxActivityLogs = 99;

// Log file `number` of a data location: 1 is DATA401.LOG, 2 to 99 are DATA401.L02 to .L99.
std::string ActivityLogPath(const std::string& dataPath, int number);
// The data location's log files, oldest first (the last is the one written to).
std::vector<std::string> ActivityLogPaths(const FileSystem& fs, const std::string& dataPath);

// "2026-12-12T14:03:07+01:00" for a local time `utcOffsetSeconds` east of UTC.
std::string IsoTimestamp(const std::tm& local, long utcOffsetSeconds);
// The time `t` on this machine's clock and time zone, as above.
std::string LocalTimestamp(std::time_t t);
// The name of the operating-system user the program runs as ("uid 1000" when it has none).
std::string OperatingSystemUser();

struct ActivityLogOptions {
    std::function<std::string()> now = [] { return LocalTimestamp(std::time(nullptr)); };
    std::string user = OperatingSystemUser();
    std::string version; // empty: the program's version
};

struct LogResult {
    bool written = false;
    // For the user: the log cannot be written (the first failure of the run only), or a
    // damaged or foreign log was set aside and a new one started.
    std::optional<std::string> notice;
};

class ActivityLog {
public:
    explicit ActivityLog(FileSystem& fs, ActivityLogOptions options = {});

    // Later events go to the log of this data location (empty: none, and they are dropped).
    void useDataLocation(const std::string& dataPath);
    const std::string& dataLocation() const { return dataPath_; }

    // Appends the event's line. Never throws a file error: a failure is returned.
    LogResult record(const ActivityEvent& event);
    // Several events at once, their lines in one write (a run over many clients).
    LogResult recordAll(const std::vector<ActivityEvent>& events);
    // The same, but only into the log this object last wrote to, found where it left it (the
    // same file, its last line still in place); otherwise nothing is written and nothing said.
    // For what concerns a disk that may have been swapped for another since: the folder may now
    // hold the other disk's log, which must not be told of this one's clients.
    LogResult recordIfSameLog(const ActivityEvent& event);

    // Called with every notice record() returns, as well as returning it.
    void onNotice(std::function<void(const std::string&)> show) { show_ = std::move(show); }

private:
    // The log as this program last left it, so that the next line need not read it again.
    struct Head {
        FileInfo file;
        std::uint64_t size;
        std::string lastLine;
    };

    LogResult record(const std::vector<ActivityEvent>& events, bool sameLogOnly);
    // True when the lines were written; false when `sameLogOnly` found another log.
    bool append(std::vector<LogEntry> entries, bool sameLogOnly,
                std::optional<std::string>& notice);
    int currentNumber() const;

    FileSystem* fs_;
    ActivityLogOptions options_;
    std::string dataPath_;
    int number_ = 0; // the log written to, 0 until it is looked for
    std::optional<Head> head_;
    bool failureReported_ = false;
    std::function<void(const std::string&)> show_;
};

// Runs `save`, then records the event `describe()` makes, once what it saves is stored: when
// it returns, and when it throws FileNotDurable (the file holds it all the same). Whatever
// else it throws goes on with nothing recorded.
template <class Save, class Describe>
void RecordWhenStored(ActivityLog& log, Save&& save, Describe&& describe) {
    try {
        save();
    } catch (const FileNotDurable&) {
        log.record(describe());
        throw;
    }
    log.record(describe());
}

} // namespace qvoj
