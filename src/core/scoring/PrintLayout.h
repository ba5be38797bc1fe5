#pragma once
// Where the report's text goes on a printed sheet. The report is an 80-column text laid out
// for "Courier New" 11.5 pt; one sheet holds one form-feed part of it, and no line is ever
// reflowed or wrapped. When a sheet cannot hold that at 11.5 pt the whole job is set in one
// smaller size, the same on every sheet, so the columns still line up from page to page:
//
// - the width holds 80 columns, or the report's widest line when a line is longer (the
//   report writer can put a paragraph line past column 80; it is printed whole rather than
//   cut at the edge of the sheet);
// - the height holds the report's longest page (the writer's page budget counts some
//   sections short, so a page can hold more lines than the budget of 58).
//
// The text block is centred across the sheet and starts below a narrow top margin.
#include "core/scoring/ReportPages.h"

namespace qvoj {

inline constexpr double kReportFontPoints = 11.5;
inline constexpr int kReportColumns = 80;
// A quarter of an inch: within what most printers can reach, and narrow enough for 80
// columns at 11.5 pt on both Letter (at most 0.41 in a side) and A4 (at most 0.29 in).
inline constexpr double kMinimumMarginPoints = 18.0;

// The fixed-pitch font's shape at 1 pt: the advance of one character and the distance from
// one line to the next, in points.
struct FontShape {
    double advance = 0.6;
    double lineSpacing = 1.1333;
};

struct SheetSize {
    double width = 612.0; // points; 612 x 792 is Letter, 595.28 x 841.89 is A4
    double height = 792.0;
};

struct ReportSheetLayout {
    double fontPoints = kReportFontPoints;
    double left = kMinimumMarginPoints; // where each line starts, from the sheet's left edge
    double top = kMinimumMarginPoints;  // where the first line's box starts
    double lineStep = 0;                // from one line to the next, in points
    int columns = kReportColumns;       // the widest line the layout was made for
    int lines = 0;                      // the longest page, in lines
};

// The layout of these pages on this sheet in this font. Lines are measured in characters
// (the report is single-byte text, one byte a column).
ReportSheetLayout PlanReportSheets(const ReportPages& pages, SheetSize sheet, FontShape font);

} // namespace qvoj
