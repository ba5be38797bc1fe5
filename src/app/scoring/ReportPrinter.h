#pragma once
// The printer, in the style of Prompts: the report screens print through this interface, the
// program gives them the real printing system and the screen tests a scripted one that
// records every job.
//
// Two kinds of job (PrintJob): the report's own bytes as a raw job (the printer-port mode,
// where the printer's own fixed-pitch font lays the page out), and pages rendered by the
// program in a fixed-pitch font, one printed page per form-feed part of the report, never
// reflowed.
//
// A print run connects once: the printer is looked up then, and every job of the run goes
// to it. Connections are made and used on the print run's own thread, never the screen's.
#include "core/scoring/PrintRun.h"

#include <memory>
#include <stop_token>
#include <string>

namespace qvoj {

// A job the printing system took: the printer's (queue's) name and the job's number there.
struct PrintedJob {
    std::string printer;
    int job = 0;
};

class PrinterConnection {
public:
    virtual ~PrinterConnection() = default;
    // Sends the job to the printer looked up when the connection was made, as one job titled
    // `title`, and says which job it became. Throws PrinterError.
    virtual PrintedJob print(const PrintJob& job, const std::string& title) = 0;
};

class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Looks the default printer up. While the printing system is waited for (here and in
    // every print of the connection), a stop requested through `stop` abandons the request,
    // which then fails. Throws PrinterError (no printer, no print server, no answer in time).
    virtual std::unique_ptr<PrinterConnection> connect(std::stop_token stop) = 0;
};

} // namespace qvoj
