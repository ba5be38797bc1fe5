#pragma once
// qvoj-report --pdf: the report's pages as the program prints them, written as a PDF
// without a display (Qt's offscreen platform), for offices that file reports electronically.
#include <string>

namespace qvoj {

// True when the report can be written as a PDF by this build.
bool ReportPdfAvailable();

// Writes `report` (REPORT.PRN's bytes) to `path` as a PDF titled `title`, complete or not
// at all. Throws std::runtime_error naming the file.
void WriteReportPdf(const std::string& report, const std::string& title, const std::string& path);

} // namespace qvoj
