/*
 * Lays report pages out on a sheet of paper and draws them into a PDF with Qt. layout and writePdf
 * set up a QPdfWriter the same way, measure the monospaced font on it, and pass those measurements
 * with the sheet size to PlanReportSheets, so both get the same plan. layout writes only to a
 * throwaway buffer. pdf collects writePdf's output in memory, and savePdf passes that to
 * WriteToTarget.
 */
#include "render/ReportPageRenderer.h"

#include "core/base/SafeWrite.h"
#include "core/base/Text.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

namespace qvoj {

namespace {

// Fine enough that the text's positions are exact to a small part of a point.
constexpr int kPdfResolution = 1200;
constexpr double kPointsPerInch = 72.0;

// The font's advance and line spacing at 1 pt, measured on the device that will show them.
FontShape measure(QPaintDevice* device) {
    // Measuring at 100 pt and dividing back keeps rounding in the metrics small. For example, at
    // 1200 dpi an advance of 1000 pixels over 100 × 16.67 gives 0.6 pt per point of size.
    constexpr double kProbePoints = 100.0;
    const QFontMetricsF metrics(ReportPageRenderer::reportFont(kProbePoints), device);
    const double pixelsPerPoint = device->logicalDpiY() / kPointsPerInch;
    const double perPoint = kProbePoints * pixelsPerPoint;
    return {metrics.horizontalAdvance(QLatin1Char('M')) / perPoint,
            metrics.lineSpacing() / perPoint};
}

SheetSize sheetOf(const QPageSize& paper) {
    const QSizeF size = paper.size(QPageSize::Point);
    return {size.width(), size.height()};
}

void setUp(QPdfWriter& writer, const QPageSize& paper, const QString& title) {
    writer.setResolution(kPdfResolution);
    writer.setPageSize(paper);
    // With zero margins, the plan's left and top are measured from the sheet's edge.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("QVO-J"));
}

} // namespace

ReportPageRenderer::ReportPageRenderer(const QPageSize& paper) : paper_(paper) {}

QPageSize ReportPageRenderer::defaultPaper() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
               ? QPageSize(QPageSize::Letter)
               : QPageSize(QPageSize::A4);
}

QFont ReportPageRenderer::reportFont(double points) {
    QFont font(QStringLiteral("Courier New"));
    // If Courier New is missing, the TypeWriter hint and the fixed pitch steer Qt toward a
    // monospaced substitute. Kerning is off so every character advances as far as the measured
    // 'M'.
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setPointSizeF(points);
    return font;
}

ReportSheetLayout ReportPageRenderer::layout(const ReportPages& pages) const {
    // QPdfWriter needs a device even when only measuring; the bytes written here are thrown away.
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter writer(&scratch);
    setUp(writer, paper_, QString());
    return PlanReportSheets(pages, sheetOf(paper_), measure(&writer));
}

void ReportPageRenderer::writePdf(const ReportPages& pages, const QString& title,
                                  QIODevice& out) const {
    QPdfWriter writer(&out);
    setUp(writer, paper_, title);
    const ReportSheetLayout plan = PlanReportSheets(pages, sheetOf(paper_), measure(&writer));

    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("The PDF document cannot be started.");
    const QFont font = reportFont(plan.fontPoints);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Converts plan points to writer pixels, as in measure.
    const double scale = writer.logicalDpiY() / kPointsPerInch;
    const double ascent = QFontMetricsF(font, &writer).ascent();
    bool first = true;
    for (const auto& page : pages.pages) {
        // A new page is started before every page but the first, since the writer already opens
        // with one.
        if (!first)
            writer.newPage();
        first = false;
        for (std::size_t i = 0; i < page.size(); ++i) {
            // Empty lines draw nothing but still take their step, because the position comes from
            // the index.
            if (page[i].empty())
                continue;
            // drawText places text by its baseline, so the font's ascent is added to the line's
            // top.
            const double top = (plan.top + double(i) * plan.lineStep) * scale;
            // The report is single-byte text (Windows-1252).
            painter.drawText(QPointF(plan.left * scale, top + ascent),
                             QString::fromUtf8(fromSingleByte(page[i])));
        }
    }
    if (!painter.end())
        throw std::runtime_error("The PDF document cannot be finished.");
}

QByteArray ReportPageRenderer::pdf(const ReportPages& pages, const QString& title) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePdf(pages, title, buffer);
    return buffer.data();
}

void ReportPageRenderer::savePdf(const ReportPages& pages, const QString& title,
                                 const std::string& path, FileSystem& files) const {
    const QByteArray document = pdf(pages, title);
    WriteToTarget(files, path,
                  std::string_view(document.constData(), std::size_t(document.size())));
}

} // namespace qvoj
