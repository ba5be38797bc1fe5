#include "core/audit/ActivityLog.h"

#include "core/shell/Version.h"
#include "core/base/Text.h"
#include "core/vault/LocationKey.h"

#include <pwd.h>
#include <unistd.h>

namespace qvoj {

namespace {

// What the log of `folder` may say of a client: little beside an encrypted client file (its
// clients' IDs and edited values are what the encryption keeps from whoever holds the disk).
// Told from the folder at each event, so that every writer agrees (the program, qvoj-report,
// a plain location encrypted while open); a folder that cannot be told is taken as encrypted.
Disclosure disclosureIn(const FileSystem& fs, const std::string& folder) {
    try {
        for (const std::string& name : fs.listFolder(folder))
            if (upperAscii(name) == kEncryptedClientFileName)
                return Disclosure::Withheld;
        return Disclosure::Full;
    } catch (const std::exception&) {
        return Disclosure::Withheld;
    }
}

// How often a line is tried again when the log changes under it (another copy started a
// newer log, or the file was replaced between opening and reading it).
constexpr int kAttempts = 8;

std::string twoDigits(long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

struct SetAside {
    std::string state;              // why the old log is not written to
    std::optional<std::string> sha; // its bytes' SHA-256, when they could be read
};

} // namespace

std::string ActivityLogPath(const std::string& dataPath, int number) {
    if (number <= 1)
        return dataPath + "/" + std::string(kActivityLogName);
    return dataPath + "/DATA401.L" + twoDigits(number);
}

std::vector<std::string> ActivityLogPaths(const FileSystem& fs, const std::string& dataPath) {
    std::vector<std::string> paths;
    for (int n = 1; n <= kMaxActivityLogs; ++n) {
        std::string path = ActivityLogPath(dataPath, n);
        if (fs.exists(path))
            paths.push_back(std::move(path));
        else if (n > 1)
            break;
    }
    return paths;
}

std::string IsoTimestamp(const std::tm& local, long utcOffsetSeconds) {
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const long minutes = (utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds) / 60;
    return std::string(when) + (utcOffsetSeconds < 0 ? "-" : "+") + twoDigits(minutes / 60) + ":" +
           twoDigits(minutes % 60);
}

std::string LocalTimestamp(std::time_t t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    return IsoTimestamp(local, local.tm_gmtoff);
}

std::string OperatingSystemUser() {
    // Looked up once: the user does not change while the program runs, and the lookup may ask
    // a directory service.
    static const std::string user = [] {
        const uid_t uid = ::getuid();
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(4096);
        if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_name && *found->pw_name)
            return std::string(found->pw_name);
        return "uid " + std::to_string(uid);
    }();
    return user;
}

ActivityLog::ActivityLog(FileSystem& fs, ActivityLogOptions options)
    : fs_(&fs), options_(std::move(options)) {
    if (options_.version.empty())
        options_.version = kProgramVersion;
}

void ActivityLog::useDataLocation(const std::string& dataPath) {
    dataPath_ = dataPath;
    number_ = 0;
    head_.reset();
}

int ActivityLog::currentNumber() const {
    int n = 1;
    while (n < kMaxActivityLogs && fs_->exists(ActivityLogPath(dataPath_, n + 1)))
        ++n;
    return n;
}

LogResult ActivityLog::record(const ActivityEvent& event) {
    return record({event}, false);
}

LogResult ActivityLog::recordAll(const std::vector<ActivityEvent>& events) {
    return record(events, false);
}

LogResult ActivityLog::recordIfSameLog(const ActivityEvent& event) {
    return record({event}, true);
}

LogResult ActivityLog::record(const std::vector<ActivityEvent>& events, bool sameLogOnly) {
    LogResult result;
    if (dataPath_.empty() || events.empty())
        return result;
    try {
        const Disclosure disclosure = disclosureIn(*fs_, dataPath_);
        std::vector<LogEntry> entries;
        for (const ActivityEvent& e : events)
            entries.push_back(DescribeEvent(e, disclosure));
        result.written = append(std::move(entries), sameLogOnly, result.notice);
    } catch (const std::exception& e) {
        // A file error mostly; whatever it is, the log never stops the work it records.
        head_.reset();
        if (!failureReported_) {
            failureReported_ = true;
            result.notice = "The activity log cannot be written (" + std::string(e.what()) +
                            "). The work goes on and is saved as usual, but it is not recorded "
                            "in the log.";
        }
    }
    if (result.notice && show_)
        show_(*result.notice);
    return result;
}

bool ActivityLog::append(std::vector<LogEntry> entries, bool sameLogOnly,
                         std::optional<std::string>& notice) {
    const std::string time = options_.now();
    for (LogEntry& entry : entries) {
        entry.time = time;
        entry.user = options_.user;
        entry.version = options_.version;
    }
    const auto lineOf = [&](std::string_view event, std::vector<LogDetail> details) {
        LogEntry e;
        e.time = time;
        e.user = options_.user;
        e.version = options_.version;
        e.event = std::string(event);
        e.details = std::move(details);
        return e;
    };

    std::optional<SetAside> setAside; // what the header of a log started now says
    std::string path;
    const auto startNewLog = [&](SetAside why) {
        if (number_ >= kMaxActivityLogs)
            throw FileError(0, path,
                            "Cannot write " + path + ": it is " + why.state +
                                ", and every name for a new log is in use");
        const std::string next = ActivityLogPath(dataPath_, number_ + 1);
        notice = "The activity log " + path + " is " + why.state +
                 ". It is kept as it is, and a new log, " + next + ", was started beside it.";
        setAside = std::move(why);
        ++number_;
        head_.reset();
    };

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (number_ == 0)
            number_ = currentNumber();
        path = ActivityLogPath(dataPath_, number_);
        OpenFile file;
        try {
            file = fs_->openForAppend(path);
        } catch (const NotRegularFileError&) {
            startNewLog({"not a plain file (a link, a folder, a device or a pipe)", {}});
            continue;
        }
        // Another copy may have started a newer log while this one waited for the lock.
        if (number_ < kMaxActivityLogs && fs_->exists(ActivityLogPath(dataPath_, number_ + 1))) {
            number_ = 0;
            head_.reset();
            continue;
        }

        const FileInfo now = fs_->info(file);
        if (sameLogOnly && !(head_ && head_->file.sameFileAs(now)))
            return false;
        std::uint64_t size = now.size;
        std::string previous; // the chain's last line, which the next line follows
        std::string out;      // everything written now, in one write
        // Where it must be the same log, its bytes tell: two disks made alike may hold their
        // logs under the same inode, at the same length.
        if (!sameLogOnly && head_ && head_->file.sameFileAs(now) && head_->size == now.size) {
            previous = head_->lastLine;
        } else {
            const FileContents contents = fs_->readRegular(path);
            if (!contents.info.sameFileAs(now))
                continue; // replaced between the open and the read: look again
            const std::string& bytes = contents.bytes;
            size = bytes.size();
            const LogCheck check = CheckActivityLog(bytes);
            // What this run wrote must still be there: removing lines from the end leaves a
            // chain that holds, which only the writer can notice.
            const bool lost =
                head_ && head_->file.sameFileAs(now) &&
                (head_->size > bytes.size() ||
                 bytes.compare(head_->size - head_->lastLine.size() - 1, head_->lastLine.size() + 1,
                               head_->lastLine + "\n") != 0);
            if (sameLogOnly && (lost || !check.usable()))
                return false;
            if (lost || !check.usable()) {
                startNewLog({lost ? "damaged: lines this program wrote were changed or removed"
                             : check.state == LogCheck::State::Foreign
                                 ? "not an activity log of this program (" + check.problem + ")"
                                 : "damaged (" + check.problem + ")",
                             Sha256Hex(bytes)});
                continue;
            }
            previous = check.lastLine;
            if (check.state == LogCheck::State::TornTail) {
                // The torn bytes stay; a line naming them joins them to the chain.
                std::string torn = bytes.substr(check.chainEnd);
                if (torn.back() != '\n') {
                    out += '\n';
                    torn += '\n';
                }
                previous = EncodeLogLine(
                    lineOf(kIncompleteLineEvent,
                           {{"bytes", std::to_string(torn.size())}, {"sha256", Sha256Hex(torn)}}),
                    previous);
                out += previous + "\n";
            } else if (!check.lastLineEnded) {
                out += '\n';
            }
        }
        if (size == 0) {
            std::vector<LogDetail> header = {{"format", std::string(kLogFormat)}};
            if (setAside) {
                header.push_back({"previous", nameOf(ActivityLogPath(dataPath_, number_ - 1))});
                header.push_back({"previous state", setAside->state});
                if (setAside->sha)
                    header.push_back({"previous sha256", *setAside->sha});
            }
            previous = EncodeLogLine(lineOf(kLogStartedEvent, std::move(header)), "");
            out += previous + "\n";
        }
        std::string line;
        for (const LogEntry& entry : entries) {
            line = EncodeLogLine(entry, line.empty() ? previous : line);
            out += line + "\n";
        }

        fs_->write(file, out);
        fs_->syncData(file);
        if (size == 0)
            fs_->syncFolder(dataPath_); // the new log's name lasts too
        fs_->close(file);
        head_ = Head{now, size + out.size(), line};
        return true;
    }
    throw FileError(0, path, "Cannot write " + path + ": it keeps changing under the program");
}

} // namespace qvoj
