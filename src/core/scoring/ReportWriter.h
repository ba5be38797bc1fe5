#pragma once
// The report writer: the bytes of REPORT.PRN for one scored client. An 80-column, fixed-pitch
// text in Windows-1252, every line ending in CR LF, page breaks written as form-feed lines.
// The writer counts lines itself (ReportLine) to place its page breaks; several sections
// advance that counter by more or fewer lines than they write, and the breaks follow the
// counter, not the file.
#include "core/base/FileSystem.h"
#include "core/scoring/ScoringEngine.h"
#include "core/scoring/ScoringTables.h"

#include <string>
#include <string_view>

namespace qvoj {

// The two footer lines of the first page: the organisation that issues the test, and a
// short notice on the software. They stand at columns 9 and 22 and end within column 80.
// The norms that come with the program are illustrative, and the second line says so
// unless the program folder holds FOOTER.TXT: its first line (at most kFooterLine2Room
// characters) is printed in its place, which is how an organisation that has replaced the
// norms with standardised ones changes the notice. A missing FOOTER.TXT therefore never
// drops the caveat.
inline constexpr std::string_view kFooterLine1 =
    "QVO-Juvenile self-report test, issued by Quovara Assessments";
inline constexpr std::string_view kFooterLine2 =
    "QVO-J program. Norms are illustrative, not standardized.";
inline constexpr std::size_t kFooterLine2Room = 80 - 21;

struct ReportOptions {
    // Adds the one-page summary after the full report (not to an invalid test's report).
    bool summaryPage = false;
};

// The whole report. The paragraph files and INVAL.TXT are read through `files` as they are
// needed. Throws ScoringError when one of them is missing, lacks the paragraph it must hold
// or lacks its "END" line.
std::string ComposeReport(const ScoringData& data, const ScoringInput& in, const ScoreResult& r,
                          const ReportOptions& options, const FileSystem& files);

} // namespace qvoj
