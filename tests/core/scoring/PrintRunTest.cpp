// Printing several reports: the two passes, their order, the private copies and what a print
// sends; and the layout of the printed sheets.
#include "core/scoring/PrintRun.h"

#include "core/clients/ClientFile.h"
#include "core/scoring/PrintLayout.h"
#include "core/scoring/ScoringError.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/WorkedExample.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qvoj {
namespace {

namespace fs = std::filesystem;
using test::expectedReport;
const std::string kCase = test::kReportCase;

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    return out;
}

struct PrintRunFixture : ::testing::Test {
    PrintRunFixture() : state(ProgramPaths(kCase + "/program", out.path()), files) {
        fs::copy_file(kCase + "/data/DATA401.QVJ", data.file(kClientFileName));
        state.ClientFilePath = data.file(kClientFileName);
        LoadClientFile(state);
        steps.tempParent = temp.path();
        steps.printReport = [this](int slot) {
            printed.push_back(slot);
            reports.push_back(ReadReportFile(state));
            // While printing, the copies are in one private folder and nowhere else.
            const auto folders = entries(temp.path());
            EXPECT_EQ(folders.size(), 1u);
            struct stat st {};
            ::stat((temp.path() + "/" + folders.at(0)).c_str(), &st);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(entries(out.path()), std::vector<std::string>{"REPORT.PRN"});
        };
    }

    test::TempDir out, data, temp;
    test::FakeFileSystem files;
    ProgramState state;
    PrintRunSteps steps;
    std::vector<int> printed;
    std::vector<std::string> reports;
};

TEST_F(PrintRunFixture, ASelectionPrintsEachChosenClientsReportInListOrder) {
    PrintReportsInTwoPasses(state, {2, 5}, {}, steps);
    EXPECT_EQ(printed, (std::vector<int>{2, 5}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], expectedReport("REPORT_2.PRN"));
    EXPECT_EQ(reports[1], expectedReport("REPORT_5.PRN"));
    EXPECT_EQ(state.CurrentClient, 5);
    EXPECT_TRUE(entries(temp.path()).empty()) << "the copies outlived the run";
}

TEST_F(PrintRunFixture, PrintAllGoesInSlotOrderWithTheSummaryAndEndsOnTheFirstClient) {
    PrintAllReports(state, ReportOptions{.summaryPage = true}, steps);
    EXPECT_EQ(printed, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(reports.at(0), expectedReport("REPORT_1_summary.PRN"));
    EXPECT_EQ(state.CurrentClient, 1);
    EXPECT_TRUE(entries(temp.path()).empty());
}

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
        LoadClientFile(state);
        c.arrange();
        EXPECT_THROW(PrintAllReports(state, {}, steps), std::runtime_error);
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(entries(temp.path()).empty());
        EXPECT_EQ(state.CurrentClient, 1);
    }
}

TEST(PrintJob, TheFormFeedThatEjectsTheLastPageGoesIntoTheJobOnly) {
    const std::string report = "a\r\n\f\r\nb\r\n";
    const PrintJob raw = MakePrintJob(report, true);
    EXPECT_TRUE(raw.raw);
    EXPECT_EQ(raw.bytes, report + "\f\r\n");
    EXPECT_EQ(MakePrintJob(report, true).bytes, raw.bytes) << "a second print is the same";
    const PrintJob pages = MakePrintJob(report, false);
    EXPECT_FALSE(pages.raw);
    EXPECT_EQ(pages.pages.pages, (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    EXPECT_EQ(PrintJobTitle(7), "QVO-J report, client 7");
}

TEST(PrintLayout, EightyColumnsAt11Point5UnlessTheSheetOrTheReportCallsForLess) {
    const SheetSize letter{612, 792}, a4{595.28, 841.89};
    const FontShape font{0.6, 1.1333};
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
        const double width = l.columns * font.advance * l.fontPoints;
        EXPECT_GE(l.columns, kReportColumns);
        EXPECT_NEAR(l.left, (c.sheet.width - width) / 2, 1e-6) << "centred";
        EXPECT_GE(l.left, kMinimumMarginPoints - 1e-6);
        EXPECT_LE(l.top + l.lines * l.lineStep, c.sheet.height - kMinimumMarginPoints + 1e-6);
    }
}

} // namespace
} // namespace qvoj
