#pragma once
// PrintReport: prints REPORT.PRN as it stands, in the mode the "Print to DOS port" option
// chooses: the report's own bytes as a raw job (with one form feed added to the job, not to
// the file), or the report's pages rendered by the program. A printer that is missing or
// refuses the job gives the "Printer Error" box; the next print tries again.
#include <QString>

class QWidget;

namespace qvoj {

struct ProgramServices;

inline const QString kPrinterErrorTitle = QStringLiteral("Printer Error");
inline const QString kPrinterErrorText =
    QStringLiteral("Communication to the printer is not found, either turn the printer online or "
                   "check your connection and re-try again");

// Prints the report of client `slot` that REPORT.PRN now holds. True when the printing system
// took the job.
bool PrintReport(const ProgramServices& services, int slot);

} // namespace qvoj
