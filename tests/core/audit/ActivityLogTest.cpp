// The activity log's writer: lines appended, synced and chained; a log that cannot be written
// reported once a run while the work goes on; a torn tail joined to the chain; a damaged or
// foreign log kept as it is and a new one started beside it.
#include "core/audit/ActivityLog.h"

#include "core/audit/LogView.h"
#include "support/FakeFileSystem.h"
#include "support/LogFixture.h"
#include "support/ReadOnlyMount.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qvoj {
namespace {

using test::FakeFileSystem;
using test::TempDir;
using Op = FakeFileSystem::Op;
namespace fs = std::filesystem;

constexpr const char* kTime = test::kLogTime;

ActivityLogOptions fixedOptions() {
    return test::fixedLogOptions();
}

ClientRef someClient(int slot) {
    return test::clientWithId(slot, "ID-" + std::to_string(slot));
}

struct World {
    TempDir data;
    FakeFileSystem files;
    std::vector<std::string> shown;
    ActivityLog log{files, fixedOptions()};

    World() {
        log.useDataLocation(data.path());
        log.onNotice([this](const std::string& n) { shown.push_back(n); });
    }
    std::string logPath(int n = 1) const { return ActivityLogPath(data.path(), n); }
    ActivityLogContents read(int n = 1) const {
        return ReadActivityLog(data.read(nameOf(logPath(n))));
    }
    std::vector<std::string> events(int n = 1) const {
        std::vector<std::string> out;
        for (const LogRecord& r : read(n).records)
            out.push_back(r.event);
        return out;
    }
};

TEST(ActivityLog, AppendsChainedSyncedLinesToANewOwnerOnlyFile) {
    World w;
    EXPECT_TRUE(w.log.record(DataLocationOpened{0}).written);
    EXPECT_TRUE(w.log.record(ClientAdded{someClient(1), ClientEntry::AnswerSheet, ""}).written);
    EXPECT_TRUE(w.log.record(ReportViewed{someClient(1)}).written);

    const ActivityLogContents c = w.read();
    EXPECT_EQ(c.check.state, LogCheck::State::Intact) << c.check.problem;
    EXPECT_EQ(w.events(), (std::vector<std::string>{"log started", "data location opened",
                                                    "client added", "report viewed"}));
    const LogRecord& added = c.records[2];
    EXPECT_EQ(added.time, kTime);
    EXPECT_EQ(added.user, "tester");
    EXPECT_EQ(added.version, "4.1");
    EXPECT_EQ(added.slot, 1);
    EXPECT_EQ(added.id, "ID-1");
    EXPECT_EQ(fs::status(w.logPath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(w.shown.empty());

    // Each event: the folder listed (an encrypted client file there withholds more), one
    // write, synced before the file is let go; the log is read once a run, and the folder
    // synced once, when the log is made.
    std::vector<Op> steps;
    for (const auto& call : w.files.log())
        if (call.op != Op::Status && call.op != Op::Info)
            steps.push_back(call.op);
    EXPECT_EQ(steps, (std::vector<Op>{Op::ListFolder, Op::OpenForAppend, Op::ReadRegular, Op::Write,
                                      Op::SyncData, Op::SyncFolder, Op::Close, Op::ListFolder,
                                      Op::OpenForAppend, Op::Write, Op::SyncData, Op::Close,
                                      Op::ListFolder, Op::OpenForAppend, Op::Write, Op::SyncData,
                                      Op::Close}));
}

TEST(ActivityLog, WithoutADataLocationEventsAreDroppedQuietly) {
    FakeFileSystem files;
    ActivityLog log(files, fixedOptions());
    const LogResult r = log.record(SecretCodeChanged{});
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.notice);
    EXPECT_TRUE(files.log().empty());
}

// A read-only disk, a full disk, a disk that fails a sync or a read: the caller is told once a
// run, later events fail quietly, and the log is whole again once the disk can be written.
TEST(ActivityLog, AnUnwritableLogIsReportedOncePerRunAndTheWorkGoesOn) {
    struct Fault {
        Op op;
        int err;
        const char* says;
    };
    for (const Fault& f : {Fault{Op::OpenForAppend, EROFS, "Read-only file system"},
                           Fault{Op::Write, ENOSPC, "No space left on device"},
                           Fault{Op::SyncData, EIO, "Input/output error"},
                           Fault{Op::ReadRegular, EACCES, "Permission denied"}}) {
        SCOPED_TRACE(f.says);
        World w;
        ASSERT_TRUE(w.log.record(DataLocationOpened{1}).written);
        // The next run reads the log again (so a failing read is seen).
        ActivityLog run(w.files, fixedOptions());
        run.useDataLocation(w.data.path());
        std::vector<std::string> shown;
        run.onNotice([&](const std::string& n) { shown.push_back(n); });

        w.files.fail(f.op, f.err);
        const LogResult first = run.record(ReportViewed{someClient(1)});
        const LogResult second = run.record(ReportViewed{someClient(1)});
        EXPECT_FALSE(first.written);
        EXPECT_FALSE(second.written);
        ASSERT_TRUE(first.notice);
        EXPECT_NE(first.notice->find(f.says), std::string::npos) << *first.notice;
        EXPECT_NE(first.notice->find(w.logPath()), std::string::npos) << *first.notice;
        EXPECT_FALSE(second.notice);
        EXPECT_EQ(shown.size(), 1u);

        w.files.clearFailures();
        EXPECT_TRUE(run.record(ReportPrinted{someClient(1), "lp", 9, PrintMode::Raw}).written);
        const ActivityLogContents c = w.read();
        EXPECT_EQ(c.check.state, LogCheck::State::Intact) << c.check.problem;
        EXPECT_EQ(c.records.back().event, "report printed");
        EXPECT_FALSE(fs::exists(w.logPath(2)));
    }
}

TEST(ActivityLog, ARealReadOnlyDiskIsReportedAndLeftAlone) {
    test::ReadOnlyMount disk(std::map<std::string, std::string>{{"DATA401.QVJ", ""}});
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a file system here";
    ActivityLog log(systemFileSystem(), fixedOptions());
    log.useDataLocation(disk.path());
    const LogResult r = log.record(DataLocationOpened{0});
    EXPECT_FALSE(r.written);
    ASSERT_TRUE(r.notice);
    EXPECT_NE(r.notice->find("Read-only file system"), std::string::npos);
    EXPECT_EQ(systemFileSystem().listFolder(disk.path()), std::vector<std::string>{"DATA401.QVJ"});
}

// The bytes of a write cut short stay where they are; the next run ends them and joins them to
// the chain with an "incomplete line" line, and the log verifies.
TEST(ActivityLog, ATornTailIsJoinedToTheChainByTheNextRun) {
    World w;
    w.log.record(DataLocationOpened{2});
    w.log.record(ReportViewed{someClient(2)});
    const std::string before = w.data.read("DATA401.LOG");
    const std::string torn = "2026-12-12T14:03:08+01:00\ttester\t4.1\treport pri";
    TempDir::writeFile(w.logPath(), before + torn);
    ASSERT_EQ(w.read().check.state, LogCheck::State::TornTail);

    ActivityLog next(w.files, fixedOptions());
    next.useDataLocation(w.data.path());
    const LogResult r = next.record(ReportViewed{someClient(2)});
    EXPECT_TRUE(r.written);
    EXPECT_FALSE(r.notice);
    const std::string after = w.data.read("DATA401.LOG");
    EXPECT_EQ(after.substr(0, before.size() + torn.size() + 1), before + torn + "\n");
    const ActivityLogContents c = w.read();
    EXPECT_EQ(c.check.state, LogCheck::State::Intact) << c.check.problem;
    EXPECT_EQ(w.events(),
              (std::vector<std::string>{"log started", "data location opened", "report viewed",
                                        "incomplete line", "report viewed"}));
    EXPECT_EQ(c.records[3].detail("bytes"), std::to_string(torn.size() + 1));
}

// Whatever is under the log's name that the program cannot append to is never written: it
// stays as it was, and a new log starts beside it, naming it, its state and its bytes' hash.
TEST(ActivityLog, ADamagedOrForeignLogIsKeptAndANewOneStartedBesideIt) {
    struct Case {
        const char* name;
        std::function<void(const World&)> plant;
        const char* state;
        bool hashed;
    };
    const std::vector<Case> cases = {
        {"a line edited",
         [](const World& w) {
             std::string bytes = w.data.read("DATA401.LOG");
             bytes[bytes.find("ID-1")] = 'X';
             TempDir::writeFile(w.logPath(), bytes);
         },
         "damaged (line 3 does not follow", true},
        {"another program's file",
         [](const World& w) { w.data.write("DATA401.LOG", "Time,Event\r\n1,x\r\n"); },
         "not an activity log of this program", true},
        {"a link to another file",
         [](const World& w) {
             w.data.write("elsewhere.txt", "kept");
             fs::remove(w.logPath());
             fs::create_symlink(w.data.file("elsewhere.txt"), w.logPath());
         },
         "not a plain file", false},
        {"a folder",
         [](const World& w) {
             fs::remove(w.logPath());
             fs::create_directory(w.logPath());
         },
         "not a plain file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.log.record(DataLocationOpened{1});
        w.log.record(ReportViewed{someClient(1)});
        c.plant(w);
        const std::string planted =
            fs::is_regular_file(fs::symlink_status(w.logPath())) ? w.data.read("DATA401.LOG") : "";

        // The next run finds it.
        ActivityLog run(w.files, fixedOptions());
        run.useDataLocation(w.data.path());
        const LogResult r = run.record(ReportViewed{someClient(1)});
        EXPECT_TRUE(r.written);
        ASSERT_TRUE(r.notice);
        EXPECT_NE(r.notice->find(w.logPath() + " is " + c.state), std::string::npos) << *r.notice;
        EXPECT_NE(r.notice->find(w.logPath(2)), std::string::npos) << *r.notice;

        if (!planted.empty()) {
            EXPECT_EQ(w.data.read("DATA401.LOG"), planted);
        }
        if (fs::is_symlink(w.logPath())) {
            EXPECT_EQ(w.data.read("elsewhere.txt"), "kept");
        }
        const ActivityLogContents fresh = w.read(2);
        EXPECT_EQ(fresh.check.state, LogCheck::State::Intact) << fresh.check.problem;
        const LogRecord& header = fresh.records.at(0);
        EXPECT_EQ(header.event, "log started");
        EXPECT_EQ(header.detail("previous"), "DATA401.LOG");
        EXPECT_NE(header.detail("previous state").value_or("").find(c.state), std::string::npos);
        EXPECT_EQ(header.detail("previous sha256"),
                  c.hashed ? std::optional(Sha256Hex(planted)) : std::nullopt);

        // Later events, in this run and the next, go to the new log without another word.
        EXPECT_FALSE(run.record(ReportViewed{someClient(1)}).notice);
        ActivityLog later(w.files, fixedOptions());
        later.useDataLocation(w.data.path());
        EXPECT_FALSE(later.record(ReportViewed{someClient(1)}).notice);
        EXPECT_EQ(w.events(2).size(), 4u);
        const std::vector<LogFile> both = ReadActivityLogs(w.files, w.data.path());
        ASSERT_EQ(both.size(), 2u);
        EXPECT_FALSE(both[0].contents.check.usable());
        EXPECT_EQ(both[1].path, w.logPath(2));
        EXPECT_EQ(both[1].contents.check.state, LogCheck::State::Intact);
    }
}

// Lines removed from the end leave a chain that holds; the copy that wrote them notices.
TEST(ActivityLog, LinesRemovedWhileTheProgramRunsAreNoticed) {
    World w;
    w.log.record(DataLocationOpened{1});
    w.log.record(ReportViewed{someClient(1)});
    const std::string twoLines = w.data.read("DATA401.LOG");
    w.log.record(ReportPrinted{someClient(1), "lp", 1, PrintMode::Raw});
    fs::resize_file(w.logPath(), twoLines.size());
    ASSERT_EQ(w.read().check.state, LogCheck::State::Intact);

    const LogResult r = w.log.record(ReportViewed{someClient(1)});
    ASSERT_TRUE(r.notice);
    EXPECT_NE(r.notice->find("lines this program wrote were changed or removed"),
              std::string::npos);
    EXPECT_EQ(w.data.read("DATA401.LOG"), twoLines);
    EXPECT_EQ(w.events(2), (std::vector<std::string>{"log started", "report viewed"}));
}

// Two copies of the program on one folder (here two writers in one process, taking turns):
// each sees the other's lines and follows them.
TEST(ActivityLog, TwoWritersOnOneFolderKeepOneChain) {
    World w;
    ActivityLog other(w.files, fixedOptions());
    other.useDataLocation(w.data.path());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(w.log.record(ReportViewed{someClient(i)}).written);
        ASSERT_TRUE(other.record(ReportSavedAsPdf{someClient(i)}).written);
    }
    const ActivityLogContents c = w.read();
    EXPECT_EQ(c.check.state, LogCheck::State::Intact) << c.check.problem;
    EXPECT_EQ(c.records.size(), 7u);
    EXPECT_EQ(c.records[6].event, "report saved as PDF");
}

TEST(ActivityLogTime, IsIso8601WithTheOffsetFromUtc) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(IsoTimestamp(t, 3600), "2026-12-12T14:03:07+01:00");
    EXPECT_EQ(IsoTimestamp(t, 0), "2026-12-12T14:03:07+00:00");
    EXPECT_EQ(IsoTimestamp(t, -(3 * 3600 + 30 * 60)), "2026-12-12T14:03:07-03:30");
    EXPECT_EQ(IsoTimestamp(t, 5 * 3600 + 45 * 60), "2026-12-12T14:03:07+05:45");
    EXPECT_TRUE(ParseLogLine(
        EncodeLogLine(LogEntry{LocalTimestamp(std::time(nullptr)), "u", "v", "e", 0, "", {}}, "")));
}

} // namespace
} // namespace qvoj
