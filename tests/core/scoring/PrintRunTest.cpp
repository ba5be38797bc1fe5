// Printing several reports: the two passes, their order, the private copies, exactly what
// each print sends, what a failed job or a cancel does, what a killed run leaves; and the
// layout of the printed sheets.
#include "core/scoring/PrintRun.h"

#include "core/clients/ClientFile.h"
#include "core/scoring/PrintLayout.h"
#include "core/scoring/ScoringError.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/WorkedExample.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvoj {
namespace {

namespace fs = std::filesystem;
using test::expectedReport;
const std::string kCase = test::kReportCase;

// Names only, in the order the directory gives them, which is unspecified; callers sort when the
// order matters.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    return out;
}

// Each test works on its own copy of the client file, so the original fixture is never changed.
// Copies are made under `temp`, and the print step is a fake that checks the run's invariants at
// the moment of printing and records what it was given.
struct PrintRunFixture : ::testing::Test {
    // The temporary folders and the fake file system are declared before `state`, so they exist
    // when the state is built from them.
    PrintRunFixture() : state(ProgramPaths(kCase + "/program", out.path()), files) {
        fs::copy_file(kCase + "/data/DATA401.QVJ", data.file(kClientFileName));
        state.ClientFilePath = data.file(kClientFileName);
        LoadClientFile(state);
        steps.tempParent = temp.path();
        // The moment of each print is where the copies must exist: exactly one private folder
        // under `temp`, with permissions 0700 and no set-id or sticky bits (07777 keeps those and
        // drops the file type), and nothing but REPORT.PRN in the output folder.
        steps.print = [this](const ReportToPrint& r) {
            // While printing, the copies are in one private folder and nowhere else.
            const auto folders = entries(temp.path());
            EXPECT_EQ(folders.size(), 1u);
            struct stat st {};
            ::stat((temp.path() + "/" + folders.at(0)).c_str(), &st);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(entries(out.path()), std::vector<std::string>{"REPORT.PRN"});
            // Another run (qvoj-report writes the same file) puts another report in
            // REPORT.PRN while this one prints: what is printed must not change.
            test::TempDir::writeFile(state.paths.reportFile(), "another client's report");
            // The first `failures` calls throw before recording anything, so a failed print never
            // appears in `printed`.
            if (failures > 0) {
                --failures;
                throw PrinterError("the queue refuses jobs");
            }
            printed.push_back(r.slot);
            reports.push_back(r.report);
        };
    }

    test::TempDir out, data, temp;
    test::FakeFileSystem files;
    ProgramState state;
    PrintRunSteps steps;
    int failures = 0;
    std::vector<int> printed;
    std::vector<std::string> reports;
};

// The selection is printed in the order given. The state ends on the last printed client, and no
// private copies remain afterwards.
TEST_F(PrintRunFixture, ASelectionPrintsExactlyEachChosenClientsReportInListOrder) {
    const PrintRunOutcome outcome = PrintReportsInTwoPasses(state, {2, 5}, {}, steps);
    EXPECT_EQ(printed, (std::vector<int>{2, 5}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], expectedReport("REPORT_2.PRN"));
    EXPECT_EQ(reports[1], expectedReport("REPORT_5.PRN"));
    EXPECT_EQ(outcome.printed, printed);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(state.CurrentClient, 5);
    EXPECT_TRUE(entries(temp.path()).empty()) << "the copies outlived the run";
}

// Print-all goes through every slot in order, and the summary option reaches each report. The
// state ends back on client 1.
TEST_F(PrintRunFixture, PrintAllGoesInSlotOrderWithTheSummaryAndEndsOnTheFirstClient) {
    PrintAllReports(state, ReportOptions{.summaryPage = true}, steps);
    EXPECT_EQ(printed, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(reports.at(0), expectedReport("REPORT_1_summary.PRN"));
    EXPECT_EQ(state.CurrentClient, 1);
    EXPECT_TRUE(entries(temp.path()).empty());
}

// Each case sets as many failures as it has answers, so every answer is used by exactly one
// failure of client 1's print. In "retry, then skip", client 1 fails, is retried, fails again and
// is skipped, and then 2 and 3 print.
TEST_F(PrintRunFixture, AFailedJobStopsTheRunUntilTheSupervisorSaysWhatNext) {
    struct Case {
        const char* name;
        std::vector<AfterPrintFailure> answers;
        std::vector<int> printed, skipped;
        bool cancelled;
    } cases[] = {
        {"retry", {AfterPrintFailure::Retry}, {1, 2, 3}, {}, false},
        {"skip the client", {AfterPrintFailure::SkipClient}, {2, 3}, {1}, false},
        {"cancel the rest", {AfterPrintFailure::CancelRest}, {}, {}, true},
        {"retry, then skip",
         {AfterPrintFailure::Retry, AfterPrintFailure::SkipClient},
         {2, 3},
         {1},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        failures = int(c.answers.size());
        std::vector<AfterPrintFailure> answers = c.answers;
        std::vector<PrintFailureQuestion> asked;
        steps.afterFailure = [&](const ReportToPrint& r, const PrintFailureQuestion& q,
                                 const std::string& why) {
            // Only the first print calls fail, and the run starts with client 1, so every question
            // is about slot 1.
            EXPECT_EQ(r.slot, 1);
            EXPECT_EQ(why, "the queue refuses jobs");
            asked.push_back(q);
            // The answers are consumed front first, one per question.
            const AfterPrintFailure answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        const PrintRunOutcome outcome = PrintReportsInTwoPasses(state, {1, 2, 3}, {}, steps);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(outcome.printed, c.printed);
        EXPECT_EQ(outcome.skipped, c.skipped);
        EXPECT_EQ(outcome.cancelled, c.cancelled);
        EXPECT_EQ(asked.size(), c.answers.size()) << "asked once for each failure";
        EXPECT_TRUE(entries(temp.path()).empty());
    }
}

TEST_F(PrintRunFixture, ACancelledRunMakesAndPrintsNothingMore) {
    int made = 0;
    // Counts the reports whose making has started; the run is cancelled once the second one
    // begins.
    steps.progress = [&](const PrintProgress& p) {
        made += p.stage == PrintProgress::Stage::Making;
    };
    steps.cancelled = [&] { return made == 2; }; // during the second report's making
    const PrintRunOutcome outcome = PrintAllReports(state, {}, steps);
    EXPECT_TRUE(outcome.cancelled);
    // Nothing was printed, so printing did not begin while reports were still being made.
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(state.CurrentClient, 1);
    EXPECT_TRUE(entries(temp.path()).empty());

    // Cancelled while a job was being sent: the job's failure is no question.
    made = 0;
    bool asked = false;
    failures = 1;
    bool stop = false;
    steps.cancelled = [&] { return stop; };
    steps.progress = [&](const PrintProgress& p) {
        stop = p.stage == PrintProgress::Stage::Printing;
    };
    steps.afterFailure = [&](const ReportToPrint&, const PrintFailureQuestion&,
                             const std::string&) {
        asked = true;
        return AfterPrintFailure::Retry;
    };
    // Because the run was already cancelled, the failure ends it without a question to the
    // supervisor.
    EXPECT_TRUE(PrintAllReports(state, {}, steps).cancelled);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(printed.empty());
}

// Both failures must propagate out of PrintAllReports, still after the private copies are removed
// and with the state back on client 1.
TEST_F(PrintRunFixture, AFailureStopsTheRunAndStillRemovesTheCopies) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        // The second copy cannot be written: nothing is printed at all.
        {"a copy", [&] { files.fail(test::FakeFileSystem::Op::CreateUnique, ENOSPC, 1, 3); }},
        // The scoring tables are not there.
        {"a scoring run", [&] { state.paths = ProgramPaths(data.path(), out.path()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        files.clearFailures();
        // The failures left by the previous case are cleared and the clients reloaded before the
        // next case's arrangement.
        LoadClientFile(state);
        c.arrange();
        EXPECT_THROW(PrintAllReports(state, {}, steps), std::runtime_error);
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(entries(temp.path()).empty());
        EXPECT_EQ(state.CurrentClient, 1);
    }
}

// Skipping is offered only when more reports follow: for a single report, or for the last of 51,
// the choices are Retry and Cancel. The detail counts from 1, so index 2 of 51 reads "3 of 51";
// with a count of 1 the detail is empty.
TEST(PrintFailureQuestion, SkippingIsOfferedWhileOtherReportsFollow) {
    using A = AfterPrintFailure;
    struct Case {
        std::size_t index, count;
        std::vector<std::pair<A, std::string>> choices;
        std::string detail;
    } cases[] = {
        {0, 1, {{A::Retry, "Retry"}, {A::CancelRest, "Cancel"}}, ""},
        {2,
         51,
         {{A::Retry, "Retry"},
          {A::SkipClient, "Skip this client"},
          {A::CancelRest, "Cancel the rest"}},
         "The report of client 7 (3 of 51) has not been printed."},
        {50,
         51,
         {{A::Retry, "Retry"}, {A::CancelRest, "Cancel"}},
         "The report of client 7 (51 of 51) has not been printed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const PrintFailureQuestion q = AskAfterPrintFailure(7, c.index, c.count);
        EXPECT_EQ(q.choices, c.choices);
        EXPECT_EQ(q.detail, c.detail);
        // Whatever the choices, the default is Retry and the escape choice is CancelRest.
        EXPECT_EQ(q.choices.at(q.defaultChoice).first, A::Retry);
        EXPECT_EQ(q.choices.at(q.escapeChoice).first, A::CancelRest);
    }
    // The index counts from 0, so index 2 is shown as report 3; the client number (7) does not
    // appear in the progress text.
    EXPECT_EQ(ProgressText({PrintProgress::Stage::Printing, 2, 51, 7}),
              "Printing report 3 of 51...");
    EXPECT_EQ(ProgressText({PrintProgress::Stage::Making, 0, 1, 7}), "Preparing report 1 of 1...");
}

// What a killed print run leaves is removed at the next start, and nothing else is.
TEST(LeftoverPrintFolders, OnlyThisUsersUnheldFoldersOfCopiesAreRemoved) {
    test::TempDir tmp;
    const auto folder = [&](const std::string& name, std::vector<std::string> files) {
        fs::create_directory(tmp.file(name));
        // owner_all gives 0700, the mode of a private copy folder.
        fs::permissions(tmp.file(name), fs::perms::owner_all);
        for (const std::string& f : files)
            test::TempDir::writeFile(tmp.file(name) + "/" + f, "the report of a client");
    };
    // Only two folders are removable: named qvoj-print- plus six characters, owned by this user,
    // not held by a running copy, and holding nothing but temp files (temp1, temp2, temp12). An
    // empty folder counts as well.
    folder("qvoj-print-aB3xY9", {"temp1", "temp2", "temp12"}); // a killed run's
    folder("qvoj-print-Qq0000", {});                           // killed before any copy
    folder("qvoj-print-abc", {"temp1"});                       // not the program's name
    folder("qvoj-printed-abcdef", {"temp1"});
    folder("qvoj-print-keep01", {"temp1", "notes.txt"}); // something else in it
    folder("qvoj-print-other1", {"temp1"});              // another user's
    // Hands the folder to uid and gid 65534, which must succeed for the test to go on.
    ASSERT_EQ(::chown(tmp.file("qvoj-print-other1").c_str(), 65534, 65534), 0);
    test::TempDir elsewhere;
    test::TempDir::writeFile(elsewhere.file("temp1"), "keep");
    // A link named like a leftover folder: it is kept, and so is the file in the folder it points
    // to.
    fs::create_directory_symlink(elsewhere.path(), tmp.file("qvoj-print-link01"));
    test::TempDir::writeFile(tmp.file("qvoj-print-file01"), "a plain file");
    // Held by a run still printing: kept, with its copy, for as long as this object lives.
    const PrivateFolder running(tmp.path()); // a run of another copy, still printing
    test::TempDir::writeFile(running.file("temp1"), "being printed");

    EXPECT_EQ(RemoveLeftoverPrintFolders(tmp.path()), 2);

    std::vector<std::string> left = entries(tmp.path());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {
        "qvoj-print-abc",    "qvoj-printed-abcdef", "qvoj-print-keep01",   "qvoj-print-other1",
        "qvoj-print-link01", "qvoj-print-file01",   nameOf(running.path())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(test::readFile(elsewhere.file("temp1")), "keep");
    EXPECT_TRUE(fs::exists(running.file("temp1")));
    // A missing parent folder removes nothing and reports 0.
    EXPECT_EQ(RemoveLeftoverPrintFolders(tmp.file("no such folder")), 0);
}

TEST(PrintJob, TheFormFeedThatEjectsTheLastPageGoesIntoTheJobOnly) {
    const std::string report = "a\r\n\f\r\nb\r\n";
    // For a raw job a trailing "\f\r\n" ejects the last page; it is added to the job's bytes only,
    // and the report itself is unchanged, so printing it again gives the same bytes.
    const PrintJob raw = MakePrintJob(report, true);
    EXPECT_TRUE(raw.raw);
    EXPECT_EQ(raw.bytes, report + "\f\r\n");
    EXPECT_EQ(MakePrintJob(report, true).bytes, raw.bytes) << "a second print is the same";
    // Without raw output the report is split into pages at the form-feed line, and each line loses
    // its CR LF: "a\r\n\f\r\nb\r\n" gives {{"a"}, {"b"}}.
    const PrintJob pages = MakePrintJob(report, false);
    EXPECT_FALSE(pages.raw);
    EXPECT_EQ(pages.pages.pages, (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    EXPECT_EQ(PrintJobTitle(7), "QVO-J report, client 7");
}

TEST(PrintLayout, EightyColumnsAt11Point5UnlessTheSheetOrTheReportCallsForLess) {
    const SheetSize letter{612, 792}, a4{595.28, 841.89};
    const FontShape font{0.6, 1.1333};
    // The first page has `lines` lines of 40 characters and the second a single line of `columns`
    // characters, so the widest line and the longest page lie on different pages.
    const auto pages = [](int columns, int lines) {
        ReportPages p;
        p.pages.push_back(std::vector<std::string>(std::size_t(lines), std::string(40, 'x')));
        p.pages.push_back({std::string(std::size_t(columns), 'x')});
        return p;
    };
    struct Case {
        const char* name;
        SheetSize sheet;
        ReportPages pages;
        // At 11.5 points, 80 columns take 80 × 0.6 × 11.5 = 552 points and 58 lines take about
        // 756, which fits the 576 by 756 points left on Letter inside 18-point margins. A
        // 110-column line shrinks the size to 576/66, 70 lines shrink it to 756/79.33, and a
        // 400-point sheet to 364/48.
        double points;
    } cases[] = {
        {"Letter, 80 columns, 58 lines", letter, pages(80, 58), 11.5},
        {"A4, 80 columns, 58 lines", a4, pages(80, 58), 11.5},
        {"short lines still get the 80-column size", letter, pages(12, 3), 11.5},
        {"nothing at all", letter, ReportPages{}, 11.5},
        {"a 110-column line is printed whole", letter, pages(110, 20), 576.0 / (110 * 0.6)},
        {"a 70-line page stays on one sheet", letter, pages(80, 70), 756.0 / (70 * 1.1333)},
        {"a sheet too narrow for 80 columns", SheetSize{400, 792}, pages(80, 10), 364.0 / 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportSheetLayout l = PlanReportSheets(c.pages, c.sheet, font);
        EXPECT_NEAR(l.fontPoints, c.points, 1e-3);
        // The width of the planned columns at the chosen size; at least 80 columns are planned
        // even when every line is shorter.
        const double width = l.columns * font.advance * l.fontPoints;
        EXPECT_GE(l.columns, kReportColumns);
        EXPECT_NEAR(l.left, (c.sheet.width - width) / 2, 1e-6) << "centred";
        EXPECT_GE(l.left, kMinimumMarginPoints - 1e-6);
        // The bottom of the last line stays inside the bottom margin.
        EXPECT_LE(l.top + l.lines * l.lineStep, c.sheet.height - kMinimumMarginPoints + 1e-6);
    }
}

} // namespace
} // namespace qvoj
