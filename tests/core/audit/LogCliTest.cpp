// qvoj-report --log: every line of the data location's activity log on standard output, and
// the chain checked: a line edited, removed or swapped with its neighbour is named on standard
// error with exit status 1; a log set aside, or none at all, is a failure too.
#include "core/audit/ActivityLog.h"
#include "core/audit/LogView.h"
#include "support/LogFixture.h"
#include "support/ReportTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

using test::runReportTool;
using test::TempDir;
using test::ToolRun;

constexpr auto client = test::clientWithId;

// A data location whose log holds seven lines, written as the program writes them.
struct Location {
    TempDir data;
    Location() {
        ActivityLog log(systemFileSystem(), test::fixedLogOptions());
        log.useDataLocation(data.path());
        ClientRecord before, after;
        before.set(Field::Age, "15");
        after.set(Field::Age, "16");
        after.set(Field::Name, "Ann");
        log.record(DataLocationOpened{0});
        log.record(ClientAdded{client(1, "A-1"), ClientEntry::AnswerSheet, ""});
        log.record(ClientInfoEdited{client(1, "A-1"), ClientInfoChanges(before, after)});
        log.record(ReportPrinted{client(1, "A\t1"), "office", 12, PrintMode::Raw});
        log.record(NamesDeleted{{1}});
        log.record(SecretCodeChanged{});
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const std::string bytes = data.read("DATA401.LOG");
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t lf = bytes.find('\n', at);
            out.push_back(bytes.substr(at, lf - at));
            at = lf + 1;
        }
        return out;
    }
    void rewrite(const std::vector<std::string>& lines) const {
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + "\n";
        data.write("DATA401.LOG", bytes);
    }
    ToolRun check() const { return runReportTool("--data '" + data.path() + "' --log"); }
};

class ReportLogCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::reportToolBuilt())
            GTEST_SKIP() << test::kReportTool << " is not built";
    }
};

TEST_F(ReportLogCli, PrintsEveryLineAndSaysTheChainHolds) {
    const Location l;
    const ToolRun r = l.check();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string head = "2026-12-12T14:03:07+01:00\ttester\t4.1\t";
    EXPECT_EQ(r.out, "DATA401.LOG:1\t" + head + "log started\t\t\tformat=1\n" + "DATA401.LOG:2\t" +
                         head + "data location opened\t\t\tclients=0\n" + "DATA401.LOG:3\t" + head +
                         "client added\t1\tA-1\tentry=answer sheet\n" + "DATA401.LOG:4\t" + head +
                         "client information edited\t1\tA-1\tName=changed\tAge=\"15\" -> \"16\"\n" +
                         "DATA401.LOG:5\t" + head +
                         "report printed\t1\tA\\t1\tprinter=office\tjob=12\tmode=raw\n" +
                         "DATA401.LOG:6\t" + head + "names deleted\t\t\tcount=1\tslots=1\n" +
                         "DATA401.LOG:7\t" + head + "Secret Code changed\t\t\n");
    EXPECT_EQ(r.err, "qvoj-report: DATA401.LOG: 7 lines, every one in the chain\n");
}

// Every line edited, every line but the last removed (a shorter chain still holds: only the
// program that wrote the lines can tell), every pair of neighbours swapped: each named.
TEST_F(ReportLogCli, ALineEditedRemovedOrSwappedIsNamedAtThatLine) {
    const Location l;
    const std::vector<std::string> whole = l.lines();
    ASSERT_EQ(whole.size(), 7u);
    struct Change {
        const char* what;
        int line; // 1-based
    };
    std::vector<Change> changes;
    for (int n = 1; n <= int(whole.size()); ++n) {
        changes.push_back({"edited", n});
        if (n < int(whole.size())) {
            changes.push_back({"removed", n});
            changes.push_back({"swapped with the next", n});
        }
    }
    for (const Change& c : changes) {
        SCOPED_TRACE(std::string("line ") + std::to_string(c.line) + " " + c.what);
        std::vector<std::string> lines = whole;
        std::string& line = lines[std::size_t(c.line - 1)];
        if (c.what == std::string("edited"))
            line.replace(line.find("tester"), 6, "tested");
        else if (c.what == std::string("removed"))
            lines.erase(lines.begin() + (c.line - 1));
        else
            std::swap(line, lines[std::size_t(c.line)]);
        l.rewrite(lines);

        const ToolRun r = l.check();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind("qvoj-report: DATA401.LOG: line " + std::to_string(c.line) + " ", 0),
                  0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// What the tool writes is recorded, a line per client: which output, and whether the clients'
// names were in it.
TEST_F(ReportLogCli, EveryExportIsRecordedALinePerClient) {
    const std::string kCase = std::string(QVOJ_FIXTURE_DIR) + "/report-case";
    const TempDir data, out;
    data.write("DATA401.QVJ", TempDir::readFile(kCase + "/data/DATA401.QVJ"));
    const std::string args = "--program-dir '" + kCase + "/program' --data '" + data.path() + "' ";
    ASSERT_EQ(runReportTool(args + "--client 2 --scores").exitCode, 0);
    ASSERT_EQ(runReportTool(args + "--all --csv --output '" + out.file("all.csv") + "'").exitCode,
              0);
    ASSERT_EQ(runReportTool(args + "--client 5 --output -").exitCode, 0);

    std::vector<std::string> lines;
    for (const LogRecord& r : ReadActivityLog(data.read("DATA401.LOG")).records)
        if (r.event == "report exported")
            lines.push_back(std::to_string(r.slot) + " " + DetailsText(r));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "2 output=scores; names=included", "1 output=csv; names=left out",
                         "2 output=csv; names=left out", "3 output=csv; names=left out",
                         "4 output=csv; names=left out", "5 output=csv; names=left out",
                         "6 output=csv; names=left out", "5 output=report; names=included"}));
    EXPECT_EQ(runReportTool("--data '" + data.path() + "' --log").exitCode, 0);
}

TEST_F(ReportLogCli, NoLogOrALogSetAsideFails) {
    const TempDir empty;
    ToolRun r = runReportTool("--data '" + empty.path() + "' --log");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "qvoj-report: " + empty.file("DATA401.LOG") + ": no activity log there\n");

    // Lines removed from the end while the program ran: it set the log aside, and the chain of
    // each file still holds; the new log's first line says what happened.
    const Location l;
    ActivityLog running(systemFileSystem());
    running.useDataLocation(l.data.path());
    running.record(ReportViewed{client(1, "A-1")});
    std::vector<std::string> lines = l.lines();
    lines.pop_back();
    l.rewrite(lines);
    running.record(ReportViewed{client(1, "A-1")});
    r = l.check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "qvoj-report: DATA401.L02: line 1 says DATA401.LOG was set aside as damaged: "
                     "lines this program wrote were changed or removed; the log has not been "
                     "whole since\n");
    EXPECT_NE(r.out.find("DATA401.L02:2\t"), std::string::npos);

    EXPECT_EQ(runReportTool("--data '" + l.data.path() + "' --log --all").exitCode, 2);
}

} // namespace
} // namespace qvoj
