// The log under real processes: a copy of the program killed while it appends leaves a log
// that verifies (at most with a torn tail, which the next run joins to the chain), and two
// copies appending at once never interleave their lines or fork the chain. Each round's
// writer is a new copy of the program, so it finds the log as the last one was killed.
#include "core/audit/ActivityLog.h"
#include "support/ForwardingFileSystem.h"
#include "support/ReportTool.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qvoj {
namespace {

using test::TempDir;

// Each line large enough to span memory pages, so that a kill can land inside one write.
VerificationDone bigEvent(int slot) {
    ClientRecord r;
    r.set(Field::ID, "ID-" + std::to_string(slot));
    std::vector<ItemChange> all;
    for (int item = 1; item <= static_cast<int>(kItemCount); ++item)
        all.push_back({item, '1', '2'});
    return VerificationDone{ClientRef(slot, r), all};
}

// A disk that takes each write in small pieces, a moment apart, so that a kill lands inside a
// line most of the time and leaves the torn tail a crash can leave.
class SlowDisk final : public test::ForwardingFileSystem {
public:
    void write(OpenFile& f, std::string_view bytes) override {
        for (std::size_t at = 0; at < bytes.size(); at += 64) {
            real().write(f, bytes.substr(at, 64));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
};

// Runs `appends` events (forever when negative) in a child process, as a copy of the program.
pid_t startWriter(const std::string& folder, int slot, int appends, bool slowDisk = false) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    try {
        SlowDisk slow;
        ActivityLog log(slowDisk ? static_cast<FileSystem&>(slow) : systemFileSystem());
        log.useDataLocation(folder);
        const VerificationDone event = bigEvent(slot);
        for (int i = 0; appends < 0 || i < appends; ++i)
            if (!log.record(event).written)
                ::_exit(2);
        ::_exit(0);
    } catch (...) {
        ::_exit(3);
    }
}

int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

LogCheck check(const TempDir& dir) {
    return ReadActivityLog(dir.read("DATA401.LOG")).check;
}

TEST(ActivityLogKill, AKillDuringAppendsLeavesALogThatVerifies) {
    TempDir dir;
    std::mt19937 random(20261212);
    int torn = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t writer = startWriter(dir.path(), round + 1, -1, round % 2 == 1);
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
        ::kill(writer, SIGKILL);
        const int status = exitStatus(writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const LogCheck c = check(dir);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(c.usable()) << c.problem;
        if (c.state == LogCheck::State::TornTail && torn++ == 0 && test::reportToolBuilt()) {
            // As the one who checks the log finds it: it holds, with a notice of the torn line.
            const test::ToolRun r = test::runReportTool("--data '" + dir.path() + "' --log");
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "qvoj-report: " + DescribeLogCheck(c, "DATA401.LOG") + "\n");
        }
    }
    ActivityLog last(systemFileSystem());
    last.useDataLocation(dir.path());
    ASSERT_TRUE(last.record(ReportViewed{bigEvent(1).client}).written);
    const LogCheck c = check(dir);
    EXPECT_EQ(c.state, LogCheck::State::Intact) << c.problem;
    EXPECT_GT(c.lines, 30);
    EXPECT_GT(torn, 0); // the slow disk's rounds leave some, which the next round joins
}

TEST(ActivityLogKill, TwoCopiesAppendingAtOnceKeepOneChain) {
    TempDir dir;
    constexpr int kEach = 150;
    const pid_t a = startWriter(dir.path(), 1, kEach);
    const pid_t b = startWriter(dir.path(), 2, kEach);
    EXPECT_EQ(exitStatus(a), 0);
    EXPECT_EQ(exitStatus(b), 0);
    const ActivityLogContents c = ReadActivityLog(dir.read("DATA401.LOG"));
    EXPECT_EQ(c.check.state, LogCheck::State::Intact) << c.check.problem;
    int bySlot[3] = {};
    for (const LogRecord& r : c.records)
        ++bySlot[r.slot];
    EXPECT_EQ(bySlot[0], 1); // "log started", once
    EXPECT_EQ(bySlot[1], kEach);
    EXPECT_EQ(bySlot[2], kEach);
}

} // namespace
} // namespace qvoj
