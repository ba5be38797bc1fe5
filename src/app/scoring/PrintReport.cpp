#include "app/scoring/PrintReport.h"

#include "app/scoring/ReportPrinter.h"
#include "app/shell/Module1.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "core/scoring/PrintRun.h"

namespace qvoj {

bool PrintReport(const ProgramServices& services, int slot) {
    const ProgramState& state = *services.state;
    WaitCursor();
    try {
        const PrintJob job = MakePrintJob(ReadReportFile(state), state.PrintDOS);
        const QString title = QString::fromStdString(PrintJobTitle(slot));
        if (job.raw) {
            if (!services.rawPrinter)
                throw PrinterError("This program has no printer.");
            services.rawPrinter->printRaw(job.bytes, title);
        } else {
            if (!services.printer)
                throw PrinterError("This program has no printer.");
            services.printer->printPages(job.pages, title);
        }
    } catch (const PrinterError&) {
        NormalCursor();
        services.prompts->message(Prompts::Icon::Critical, kPrinterErrorTitle, kPrinterErrorText,
                                  QMessageBox::Ok);
        return false;
    } catch (const std::exception& e) {
        // The report could not be read: say so, rather than leave the supervisor waiting for
        // paper that never comes.
        NormalCursor();
        reportFailure(*services.prompts, e);
        return false;
    }
    NormalCursor();
    return true;
}

} // namespace qvoj
