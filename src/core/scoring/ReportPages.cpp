/*
 * Turns a report's bytes into printable pages, one vector of lines per sheet, cutting at form-feed
 * lines.
 */
#include "core/scoring/ReportPages.h"

namespace qvoj {

ReportPages SplitReportPages(std::string_view report) {
    ReportPages out;
    std::vector<std::string> page;
    // Only a page with at least one line is kept, so two breaks in a row add no empty page either.
    auto endPage = [&] {
        if (!page.empty())
            out.pages.push_back(std::move(page));
        page.clear();
    };
    std::size_t at = 0;
    while (at < report.size()) {
        std::size_t end = report.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? report.size() : end + 1;
        if (end == std::string_view::npos)
            end = report.size();
        std::string_view line = report.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // For "a\r\n\f\r\nb" the lines are "a", "\f" and "b", giving the pages ["a"] and ["b"].
        if (line == "\f")
            endPage();
        else
            page.emplace_back(line);
        at = next;
    }
    endPage();
    return out;
}

} // namespace qvoj
