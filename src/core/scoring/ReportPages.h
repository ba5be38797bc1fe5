#pragma once
// REPORT.PRN as pages: what a printer that feeds a new sheet at each form feed would put on
// each sheet. Printing through the printing system and saving as PDF lay out these pages;
// the raw print sends the file's bytes as they are.
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

struct ReportPages {
    // Each page's lines, without their line ends, in the report's single-byte text.
    std::vector<std::vector<std::string>> pages;
};

// Splits a report at its page breaks: a line that holds only a form feed ends a page and is
// not printed itself. Lines end with CR LF (a bare LF is taken as well); a last line without
// a line end still counts. Empty pages (a break at the very start or end) are kept out.
ReportPages SplitReportPages(std::string_view report);

} // namespace qvoj
