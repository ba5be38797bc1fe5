#pragma once
// The worked example (tests/fixtures/report-case): where it is, and its expected reports with
// this program's own footer lines where the files hold placeholders.
#include "core/scoring/ReportWriter.h"
#include "support/TestFiles.h"

#include <string>
#include <utility>

namespace qvoj::test {

inline const std::string kReportCase = std::string(QVOJ_FIXTURE_DIR) + "/report-case";

// An expected report ("REPORT_2.PRN", "REPORT_1_summary.PRN") as this program writes it.
inline std::string expectedReport(const std::string& name) {
    std::string report = readFile(kReportCase + "/expected/" + name);
    for (const auto& [placeholder, ours] :
         {std::pair<std::string, std::string_view>{"[footer line 1: issuing organisation]",
                                                   kFooterLine1},
          {"[footer line 2: software notice]", kFooterLine2}})
        for (std::size_t at = report.find(placeholder); at != std::string::npos;
             at = report.find(placeholder, at))
            report.replace(at, placeholder.size(), ours);
    return report;
}

} // namespace qvoj::test
