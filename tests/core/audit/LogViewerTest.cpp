// What the viewer shows: the verdict on every file of a location, the client list and its
// filter, a client's number typed, a row's cells and its full text.
#include "core/audit/LogViewer.h"

#include "core/audit/ActivityLog.h"
#include "support/LogFixture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

using test::TempDir;

// A shorter name for the fixture's test::clientWithId, called with a number and an ID text.
constexpr auto client = test::clientWithId;

// A location whose log names clients 1, 2 and 12; client 2's ID was changed.
struct Location {
    TempDir data;
    // log is a member initialised before the constructor body runs, so it exists when
    // useDataLocation is called.
    ActivityLog log{systemFileSystem(), test::fixedLogOptions()};
    Location() {
        log.useDataLocation(data.path());
        log.record(ReportViewed{client(1, "A-1")});
        // Client 2 is recorded first under ID "old" and later under "B-2". The choice list shows
        // "B-2".
        log.record(ReportViewed{client(2, "old")});
        log.record(ReportViewed{client(12, "L-12")});
        log.record(ReportPrinted{client(2, "B-2"), "office", 7, PrintMode::Rendered});
    }
    // Reads the location afresh on each call, so whatever a case changed on disk is seen.
    std::vector<LogFile> files() const { return ReadActivityLogs(systemFileSystem(), data.path()); }
};

TEST(LogVerdict, SaysWhetherEveryFileOfTheLocationHolds) {
    struct Case {
        const char* what;
        std::function<void(Location&)> change;
        bool holds;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {"as written", [](Location&) {}, true, "DATA401.LOG: 5 lines, every one in the chain"},
        {"a torn tail",
         [](Location& l) {
             l.data.write("DATA401.LOG", l.data.read("DATA401.LOG") + "2026-12-12T14:0");
         },
         true,
         "DATA401.LOG: line 6 is incomplete: a write was cut short (a crash, a power cut or a "
         "full disk); the lines before it hold"},
        {"a line changed",
         [](Location& l) {
             std::string bytes = l.data.read("DATA401.LOG");
             bytes[bytes.find("L-12")] = 'M';
             l.data.write("DATA401.LOG", bytes);
         },
         false,
         "DATA401.LOG: line 4 does not follow from the line before it: a line was changed, "
         "removed or moved here"},
        {"a damaged log set aside, then removed",
         [](Location& l) {
             l.data.write("DATA401.LOG", l.data.read("DATA401.LOG") + "put in\n");
             l.log.record(ReportViewed{client(1, "A-1")});
             std::filesystem::remove(l.data.file("DATA401.LOG"));
         },
         false, "DATA401.L02: line 1 follows DATA401.LOG, which is not there"},
        {"no log at all", [](Location& l) { std::filesystem::remove(l.data.file("DATA401.LOG")); },
         true, "There is no activity log here yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh location, so one case's change doesn't carry into the next.
        Location l;
        c.change(l);
        const LogVerdict v = VerifyActivityLogs(l.files());
        EXPECT_EQ(v.holds, c.holds);
        EXPECT_EQ(v.summary, c.summary);
        EXPECT_EQ(v.problem, c.holds ? "" : c.summary);
    }
}

TEST(LogViewer, ListsTheClientsTheLogNamesAndShowsOneAtATime) {
    Location l;
    LogViewer viewer(l.files());
    std::vector<std::string> labels;
    for (const auto& c : viewer.choices())
        labels.push_back(c.label);
    // "All clients" comes first, then one choice per client the log names, here in the order 1, 2,
    // 12, each with its latest ID.
    EXPECT_EQ(labels, (std::vector<std::string>{"All clients", "Client 1 (ID A-1)",
                                                "Client 2 (ID B-2)", "Client 12 (ID L-12)"}));
    // There are five rows, "log started" plus the four records.
    EXPECT_EQ(viewer.rows().size(), 5u);
    EXPECT_EQ(viewer.rows().front().record.event, "report printed"); // newest first

    // Picks the Client 2 choice. Only its two lines remain, the newest first.
    viewer.choose(2);
    ASSERT_EQ(viewer.rows().size(), 2u);
    // The cell order is time, event, slot, ID, user, version, "file:line", then the details joined
    // with "; ".
    EXPECT_EQ(LogViewer::cells(viewer.rows()[0]),
              (std::vector<std::string>{"2026-12-12T14:03:07+01:00", "report printed", "2", "B-2",
                                        "tester", "4.1", "DATA401.LOG:5",
                                        "printer=office; job=7; mode=rendered"}));
    // The full text gives each detail on its own line as "key = value".
    EXPECT_EQ(LogViewer::fullText(viewer.rows()[0]),
              "DATA401.LOG, line 5\n2026-12-12T14:03:07+01:00  report printed\nClient 2, ID B-2\n"
              "User tester, version 4.1\nprinter = office\njob = 7\nmode = rendered\n");
    EXPECT_EQ(viewer.csv(), ActivityLogCsv(viewer.rows()));
    // Every row has one cell per column.
    EXPECT_EQ(LogViewer::columns().size(), LogViewer::cells(viewer.rows()[0]).size());
}

// Digits typed within a second of each other make one number; a number no client has tries
// the digit alone; nothing chosen is refused.
TEST(LogViewer, ATypedNumberChoosesThatClient) {
    struct Key {
        char digit;
        std::int64_t atMs;
        // Keys are typed at atMs milliseconds.
        std::optional<int> slot; // the client chosen; nothing: refused
    };
    const std::vector<std::vector<Key>> sequences = {
        {{'1', 0, 1}, {'2', 400, 12}},
        {{'1', 0, 1}, {'2', 1400, 2}},
        {{'2', 0, 2}, {'1', 300, 1}},
        {{'9', 0, std::nullopt}, {'1', 100, 1}},
        {{'1', 0, 1}, {'2', 100, 12}, {'1', 200, 1}},
        {{'0', 0, std::nullopt}},
    };
    for (const auto& keys : sequences) {
        Location l;
        // Each sequence starts on a fresh viewer, so digits typed in one sequence can't join those
        // of the next.
        LogViewer viewer(l.files());
        std::string typed;
        for (const Key& k : keys) {
            typed += k.digit;
            SCOPED_TRACE(typed);
            const std::optional<std::size_t> chosen = viewer.typeDigit(k.digit, k.atMs);
            // The presence of a choice is checked first, so *k.slot is read only when a client was
            // expected.
            ASSERT_EQ(chosen.has_value(), k.slot.has_value());
            if (chosen) {
                // typeDigit returns an index into choices(). It is checked through that choice's
                // slot, and chosen() must report the same index.
                EXPECT_EQ(viewer.choices()[*chosen].slot, *k.slot);
                EXPECT_EQ(viewer.chosen(), *chosen);
            }
        }
    }
}

} // namespace
} // namespace qvoj
