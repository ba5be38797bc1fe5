// The report's pages as a printer feeding a sheet at each form feed would print them.
#include "core/scoring/ReportPages.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// Each case gives the report bytes and the pages expected from them. A line holding only a form
// feed ends a page and is dropped. A break before the first line or after the last makes no empty
// page. Blank lines stay, and a form feed inside a line stays in its text.
TEST(ReportPages, FormFeedLinesSeparatePagesAndAreNotPrinted) {
    struct Case {
        const char* name;
        std::string report;
        Pages pages;
    } cases[] = {
        {"one page", "a\r\nb\r\n", {{"a", "b"}}},
        {"two pages", "a\r\n\f\r\nb\r\n", {{"a"}, {"b"}}},
        {"blank lines kept", "a\r\n\r\n\r\n\f\r\n\r\nb\r\n", {{"a", "", ""}, {"", "b"}}},
        {"break at the start and the end", "\f\r\na\r\n\f\r\n", {{"a"}}},
        {"bare LF and no final line end", "a\n\f\nb", {{"a"}, {"b"}}},
        {"form feed inside a line is text", "a\fb\r\n", {{"a\fb"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitReportPages(c.report).pages, c.pages) << c.name;
}

TEST(ReportPages, TheWorkedExampleSplitsIntoItsPages) {
    const std::string report =
        test::readFile(std::string(QVOJ_FIXTURE_DIR) + "/report-case/expected/REPORT_1.PRN");
    const ReportPages pages = SplitReportPages(report);
    // Counts form-feed lines that end in CRLF; restarting the search at at + 1 moves past each
    // match so that none is counted twice.
    std::size_t breaks = 0;
    for (std::size_t at = report.find("\f\r\n"); at != std::string::npos;
         at = report.find("\f\r\n", at + 1))
        ++breaks;
    ASSERT_EQ(pages.pages.size(), breaks + 1);
    // The first page's second line must start with ten spaces; at(1) throws if that page has fewer
    // than two lines, so the test fails instead of reading out of range.
    EXPECT_EQ(pages.pages.front().at(1).substr(0, 10), std::string(10, ' '));
}

} // namespace
} // namespace qvoj
