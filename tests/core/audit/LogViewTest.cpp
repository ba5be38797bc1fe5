// The log for a reader: every file of the data location, newest line first, one client's
// lines, and the spreadsheet form.
#include "core/audit/LogView.h"

#include "core/audit/ActivityLog.h"
#include "support/LogFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

using test::TempDir;

// A shorter name for the fixture's test::clientWithId, called below with a number and an ID text.
constexpr auto someClient = test::clientWithId;

// Reduces each row to "file:line event" so a whole ordering is compared in one assertion.
std::vector<std::string> describe(const std::vector<LogRow>& rows) {
    std::vector<std::string> out;
    for (const LogRow& r : rows)
        out.push_back(r.file + ":" + std::to_string(r.record.line) + " " + r.record.event);
    return out;
}

// Two log files: the first set aside as damaged part way through the run.
struct TwoLogs {
    TempDir data;
    std::vector<LogFile> files;
    TwoLogs() {
        // The user name holds a comma and quotes so that the CSV test shows both being quoted.
        ActivityLog log(systemFileSystem(), test::fixedLogOptions("sup, \"A\""));
        log.useDataLocation(data.path());
        log.record(ReportViewed{someClient(1, "1")});
        log.record(ReportPrinted{someClient(2, "2,B"), "lp", 4, PrintMode::Raw});
        data.write("DATA401.LOG", data.read("DATA401.LOG") + "not a log line\n");
        log.record(ReportViewed{someClient(2, "2,B")});
        files = ReadActivityLogs(systemFileSystem(), data.path());
    }
};

TEST(LogView, ShowsEveryFileNewestFirstAndOneClientsLines) {
    TwoLogs logs;
    ASSERT_EQ(logs.files.size(), 2u);
    // files[0] is the damaged DATA401.LOG, yet its three lines are still listed.
    EXPECT_EQ(logs.files[0].contents.check.state, LogCheck::State::Broken);
    const std::vector<LogRow> rows = NewestFirst(logs.files);
    // The later file comes first, and within each file the highest line number comes first.
    EXPECT_EQ(describe(rows), (std::vector<std::string>{
                                  "DATA401.L02:2 report viewed", "DATA401.L02:1 log started",
                                  "DATA401.LOG:3 report printed", "DATA401.LOG:2 report viewed",
                                  "DATA401.LOG:1 log started"}));
    EXPECT_EQ(
        describe(ForClient(rows, 2)),
        (std::vector<std::string>{"DATA401.L02:2 report viewed", "DATA401.LOG:3 report printed"}));
    // A client never recorded gives no rows, not an error.
    EXPECT_TRUE(ForClient(rows, 9).empty());
}

TEST(LogView, SavesAsCsvQuotedAsTheScoresAre) {
    TwoLogs logs;
    const std::string csv = ActivityLogCsv(ForClient(NewestFirst(logs.files), 2));
    // The ID "2,B" is quoted, the quotes inside the user name are doubled, rows end in CRLF, a row
    // without details ends in an empty field, and details are joined as "key=value; ".
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "File,Line,Time,User,Version,Event,Client,ID,Details\r\n"
                   "DATA401.L02,2,2026-12-12T14:03:07+01:00,\"sup, \"\"A\"\"\",4.1,report viewed,"
                   "2,\"2,B\",\r\n"
                   "DATA401.LOG,3,2026-12-12T14:03:07+01:00,\"sup, \"\"A\"\"\",4.1,report printed,"
                   "2,\"2,B\",printer=lp; job=4; mode=raw\r\n");
}

} // namespace
} // namespace qvoj
