#pragma once
// qvoj-report --pdf: the report's pages as the program prints them. The pages are laid out
// with Qt (fonts and a PDF writer), which a text run has no use for, so they are made by a
// small helper program, qvoj-report-pdf, run only for --pdf: qvoj-report itself links no Qt
// and starts as fast as a plain program. The helper is a filter (the report in, the PDF out)
// and writes no file; the PDF is written here, through the program's safe writer.
#include <string>

namespace qvoj {

// Where the helper is: beside this program (the build folder, a portable copy), or in
// ../libexec/qvoj/ (an installed copy). Empty when neither holds it.
std::string ReportPdfHelper();

// The PDF of `report` (REPORT.PRN's bytes), titled `title`, made by the helper. Throws
// std::runtime_error saying why when there is no helper or it failed.
std::string MakeReportPdf(const std::string& report, const std::string& title);

} // namespace qvoj
