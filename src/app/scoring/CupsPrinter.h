#pragma once
// The printing system's default printer, reached through libcups. Both kinds of job are
// submitted the same way, so the program hears whether the system took the job: the
// report's own bytes with the "raw" option (the printer-port mode), and the rendered pages
// as a PDF (the same document "Save as PDF" writes). No printer, a print server that cannot
// be reached, or a queue that refuses jobs throw PrinterError.
#include "app/scoring/ReportPrinter.h"

#include <QPageSize>

namespace qvoj {

class CupsPrinter : public RawPrinter, public ReportPrinter {
public:
    void printRaw(const std::string& bytes, const QString& jobTitle) override;
    void printPages(const ReportPages& pages, const QString& jobTitle) override;

    // The paper the default printer is set up for (Letter or A4), or the locale's paper when
    // it says none or there is no printer.
    static QPageSize defaultPrinterPaper();
};

} // namespace qvoj
