/*
 * Sizes the font so the widest line and the longest page both fit inside the minimum margins,
 * never above 11.5 pt, then centres the block across the sheet.
 */
#include "core/scoring/PrintLayout.h"

#include <algorithm>

namespace qvoj {

ReportSheetLayout PlanReportSheets(const ReportPages& pages, SheetSize sheet, FontShape font) {
    ReportSheetLayout out;
    for (const auto& page : pages.pages) {
        out.lines = std::max(out.lines, static_cast<int>(page.size()));
        for (const std::string& line : page)
            out.columns = std::max(out.columns, static_cast<int>(line.size()));
    }
    const double usableWidth = sheet.width - 2 * kMinimumMarginPoints;
    const double usableHeight = sheet.height - 2 * kMinimumMarginPoints;
    // columns starts at 80 and only grows, so a 90-column line on Letter gives 576 / (90 × 0.6) ≈
    // 10.67 pt.
    double points = std::min(kReportFontPoints, usableWidth / (out.columns * font.advance));
    if (out.lines > 0)
        points = std::min(points, usableHeight / (out.lines * font.lineSpacing));
    out.fontPoints = points;
    out.lineStep = points * font.lineSpacing;
    out.left = (sheet.width - out.columns * font.advance * points) / 2;
    out.top = kMinimumMarginPoints;
    return out;
}

} // namespace qvoj
