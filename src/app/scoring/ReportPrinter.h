#pragma once
// The printer, in the style of Prompts: the report screens print through these interfaces,
// the program gives them the real printing system and the screen tests scripted ones that
// record every job.
//
// Two ways to a printer: the report's own bytes as a raw job (the printer-port mode, where
// the printer's own fixed-pitch font lays the page out), and pages rendered by the program in
// a fixed-pitch font, one printed page per form-feed part of the report, never reflowed.
#include "core/scoring/ReportPages.h"

#include <QString>
#include <stdexcept>
#include <string>

namespace qvoj {

// No printer, or a job the printing system refused; the message says which and why.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RawPrinter {
public:
    virtual ~RawPrinter() = default;
    // Sends `bytes` unchanged to the default printer as one job. Throws PrinterError.
    virtual void printRaw(const std::string& bytes, const QString& jobTitle) = 0;
};

class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Prints the pages on the default printer as one job. Throws PrinterError.
    virtual void printPages(const ReportPages& pages, const QString& jobTitle) = 0;
};

} // namespace qvoj
