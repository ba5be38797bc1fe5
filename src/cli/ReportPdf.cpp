#include "cli/ReportPdf.h"

#ifdef QVOJ_REPORT_PDF
#include "app/scoring/ReportPageRenderer.h"

#include <QGuiApplication>
#endif

#include <stdexcept>

namespace qvoj {

#ifdef QVOJ_REPORT_PDF

bool ReportPdfAvailable() {
    return true;
}

void WriteReportPdf(const std::string& report, const std::string& title, const std::string& path) {
    // Fonts need a GUI application, and the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "qvoj-report";
    char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    ReportPageRenderer().savePdf(SplitReportPages(report), QString::fromStdString(title),
                                 QString::fromLocal8Bit(path.c_str()));
}

#else

bool ReportPdfAvailable() {
    return false;
}

void WriteReportPdf(const std::string&, const std::string&, const std::string&) {
    throw std::runtime_error("this qvoj-report was built without the desktop program's "
                             "libraries, so it cannot write a PDF");
}

#endif

} // namespace qvoj
