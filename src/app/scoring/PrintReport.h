#pragma once
// Printing from the screens, never on the screen's thread: a print run goes on a thread of its
// own while the progress window ("Printing report 3 of 51...", Cancel) stays over the screen,
// which keeps repainting and taking keys. The printer is looked up once per run; each request
// to the printing system waits a few seconds at most; the first job that fails stops the run
// and asks the supervisor (Retry / Skip this client / Cancel the rest; for one report Retry /
// Cancel) in the "Printer Error" box. What is printed, and in which order, is the core's run.
#include "core/scoring/PrintRun.h"

#include <QString>
#include <functional>

class QWidget;

namespace qvoj {

struct ProgramServices;

inline const QString kPrinterErrorTitle = QStringLiteral("Printer Error");
inline const QString kPrinterErrorText =
    QStringLiteral("Communication to the printer is not found, either turn the printer online or "
                   "check your connection and re-try again");

// One of the core's runs, given the steps that reach the printer and the supervisor.
using PrintRunBody = std::function<PrintRunOutcome(const PrintRunSteps&)>;

// Runs `body` on a print thread, with the progress window over `parent` until it has ended.
// Each job goes out in the mode the "Print to DOS port" option chose when the run began.
// `making`, when given, runs on the screen's thread as each report is made (a screen shows
// which client). Returns the run's outcome; throws here, on the screen's thread, what the run
// threw (a report that could not be made). `body` must not touch what the screens use
// meanwhile: it works on its own copy of the clients.
PrintRunOutcome RunPrinting(const ProgramServices& services, QWidget* parent,
                            const PrintRunBody& body, std::function<void(int slot)> making = {});

// Prints `report`, exactly these bytes (the report the screen shows), as client `slot`'s
// report. True when the printing system took it.
bool PrintReport(const ProgramServices& services, int slot, const std::string& report,
                 QWidget* parent);

} // namespace qvoj
