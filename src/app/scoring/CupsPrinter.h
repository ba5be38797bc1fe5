#pragma once
// The printing system's default printer, reached through libcups. Both kinds of job are
// submitted the same way, so the program hears whether the system took the job: the
// report's own bytes with the "raw" option (the printer-port mode), and the rendered pages
// as a PDF (the same document "Save as PDF" writes). No printer, a print server that cannot
// be reached or does not answer, or a queue that refuses jobs throw PrinterError.
//
// Every request waits at most a few seconds for the print server (kSilentSeconds of silence),
// so a server that accepts a connection and never answers costs seconds, not minutes.
//
// libcups (with the TLS, Kerberos and service-discovery libraries it brings) is loaded the
// first time the program prints, not when it starts.
#include "app/scoring/ReportPrinter.h"

#include <QPageSize>

namespace qvoj {

class CupsPrinter : public ReportPrinter {
public:
    // How long one request may wait for the print server without hearing from it.
    static constexpr int kSilentSeconds = 5;

    std::unique_ptr<PrinterConnection> connect(std::stop_token stop) override;

    // The paper a printer's "media" setting names (Letter or A4), or the locale's paper when
    // it names neither.
    static QPageSize paperFor(const std::string& media);
};

} // namespace qvoj
