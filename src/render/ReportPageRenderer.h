#pragma once
// The report's pages painted on sheets: "Courier New" 11.5 pt ("Liberation Mono" stands in
// for it, metric for metric, where it is not installed), one sheet per form-feed part, each
// line where the report puts it and never reflowed or wrapped; the sizes come from
// PlanReportSheets. Printing through the printing system, "Save as PDF" and qvoj-report --pdf
// all go through here, so a saved PDF holds exactly what the printer is sent.
//
// It needs Qt Gui alone (fonts, a PDF writer, a painter), no widgets and no display: the
// desktop program and qvoj-report's PDF helper share it.
#include "core/base/FileSystem.h"
#include "core/scoring/PrintLayout.h"
#include "core/scoring/ReportPages.h"

#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QString>
#include <string>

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
    // Into the file the user named, through the program's safe writer (WriteToTarget): a plain
    // file is replaced only once the document is complete, a new one is readable by its owner
    // only, a pipe or a device is written to and never replaced. Throws std::runtime_error
    // (FileError when the file cannot be written) naming the file and what went wrong.
    void savePdf(const ReportPages& pages, const QString& title, const std::string& path,
                 FileSystem& files = systemFileSystem()) const;

private:
    QPageSize paper_;
};

} // namespace qvoj
