#pragma once
// The report's pages painted on sheets: "Courier New" 11.5 pt ("Liberation Mono" stands in
// for it, metric for metric, where it is not installed), one sheet per form-feed part, each
// line where the report puts it and never reflowed or wrapped; the sizes come from
// PlanReportSheets. Printing through the printing system and "Save as PDF" both go through
// here, so a saved PDF holds exactly what the printer is sent.
#include "core/scoring/PrintLayout.h"
#include "core/scoring/ReportPages.h"

#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QString>

class QIODevice;

namespace qvoj {

class ReportPageRenderer {
public:
    explicit ReportPageRenderer(const QPageSize& paper = defaultPaper());

    // Letter where the user's locale measures in inches, A4 elsewhere.
    static QPageSize defaultPaper();
    // The report font at this size.
    static QFont reportFont(double points);

    const QPageSize& paper() const { return paper_; }
    ReportSheetLayout layout(const ReportPages& pages) const;

    // The pages as a PDF document titled `title`. Throws std::runtime_error when the device
    // cannot be written.
    void writePdf(const ReportPages& pages, const QString& title, QIODevice& out) const;
    QByteArray pdf(const ReportPages& pages, const QString& title) const;
    // Into a file, complete or not at all (an old file of that name stays as it was).
    // Throws std::runtime_error naming the file and what went wrong.
    void savePdf(const ReportPages& pages, const QString& title, const QString& path) const;

private:
    QPageSize paper_;
};

} // namespace qvoj
