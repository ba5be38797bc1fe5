/*
 * Runs a core print run on a QThread of its own while the progress window's modal loop keeps the
 * screen's thread busy with painting and keys. The run reaches the outside only through the
 * PrintRunSteps built here. print sends a job, afterFailure asks the supervisor and blocks the
 * print thread until the answer comes back, and progress updates the window. One stop source ties
 * the window's Cancel to both the run's cancelled() check and the printer connection's waits. The
 * thread's end is queued to the window, which closes it; the run's outcome or exception then comes
 * back on the screen's thread.
 */
#include "app/scoring/PrintReport.h"

#include "app/scoring/ReportPrinter.h"
#include "app/scoring/frmPrintProgress.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "core/shell/ProgramState.h"

#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>
#include <stop_token>

namespace qvoj {

namespace {

// The box's text: the printer message, and for a run which report it was.
QString questionText(const PrintFailureQuestion& q) {
    // With no detail the box shows the printer message alone; otherwise the detail follows after a
    // blank line.
    return q.detail.empty() ? kPrinterErrorText
                            : kPrinterErrorText + QStringLiteral("\n\n") + toQString(q.detail);
}

} // namespace

PrintRunOutcome RunPrinting(const ProgramServices& services, QWidget* parent,
                            const PrintRunBody& body, std::function<void(int slot)> making) {
    // Read once here, so every job of the run uses the same mode even if the option changes while
    // the run goes on.
    const bool printDOS = services.state->PrintDOS;
    ReportPrinter* printer = services.printer;
    Prompts& prompts = *services.prompts;
    // Cancel in the window requests a stop. steps.cancelled polls this between reports, and
    // connect() gets the token so a wait on the print server is abandoned.
    std::stop_source stop;

    frmPrintProgress window(parent);
    QObject::connect(&window, &frmPrintProgress::cancelled, &window,
                     [&stop] { stop.request_stop(); });

    PrintRunSteps steps;
    steps.cancelled = [token = stop.get_token()] { return token.stop_requested(); };
    // Only on the print thread: the printer, looked up at the first job and again after a
    // failure (the supervisor may have mended what was wrong).
    auto connection = std::make_shared<std::unique_ptr<PrinterConnection>>();
    ProgramState* state = services.state;
    // The lambda holds the shared_ptr, so every copy of steps.print shares the one connection
    // slot.
    steps.print = [printer, printDOS, connection, state, &window,
                   token = stop.get_token()](const ReportToPrint& r) {
        // No printer fails like any other printer failure, so the run asks the supervisor the
        // usual question.
        if (!printer)
            throw PrinterError("This program has no printer.");
        try {
            // Connects only when no connection is held: at the first job, or after a failure has
            // dropped the last one.
            if (!*connection)
                *connection = printer->connect(token);
            const PrintedJob taken =
                (*connection)->print(MakePrintJob(r.report, printDOS), PrintJobTitle(r.slot));
            // Into the activity log from the screens' thread, as every event is; before the
            // run's end reaches the window.
            QMetaObject::invokeMethod(
                &window,
                [state, slot = r.slot, taken, printDOS] {
                    // Each printed job is recorded with the client's slot and record, the queue
                    // name, the job number, and Raw or Rendered after the DOS option.
                    state->log().record(ReportPrinted{
                        ClientRef(slot, state->ClientRecords.at(std::size_t(slot))), taken.printer,
                        taken.job, printDOS ? PrintMode::Raw : PrintMode::Rendered});
                },
                Qt::QueuedConnection);
        } catch (const PrinterError&) {
            // Drops the connection so that a Retry or the next client looks the printer up afresh;
            // the rethrow lets the run ask the supervisor.
            connection->reset();
            throw;
        }
    };
    // From the print thread to the screen's, and back with the answer: the run waits.
    steps.afterFailure = [&window, &prompts](const ReportToPrint&, const PrintFailureQuestion& q,
                                             const std::string&) {
        // The lambda writes this through a reference. That works only because
        // BlockingQueuedConnection keeps this thread waiting until the lambda has run on the
        // screen's thread.
        AfterPrintFailure answer = AfterPrintFailure::CancelRest;
        QMetaObject::invokeMethod(
            &window,
            [&] {
                QStringList captions;
                for (const auto& choice : q.choices)
                    captions << toQString(choice.second);
                const int chosen =
                    prompts.choose(Prompts::Icon::Critical, kPrinterErrorTitle, questionText(q),
                                   captions, int(q.defaultChoice), int(q.escapeChoice));
                // A negative or too large result from the box falls back to the escape choice, so
                // an index into q.choices is always in range.
                const std::size_t index = chosen >= 0 && std::size_t(chosen) < q.choices.size()
                                              ? std::size_t(chosen)
                                              : q.escapeChoice;
                answer = q.choices[index].first;
            },
            Qt::BlockingQueuedConnection);
        return answer;
    };
    // Everything the queued call needs is copied out of p now, since p may be gone by the time the
    // screen's thread runs it.
    steps.progress = [&window, making](const PrintProgress& p) {
        const QString text = toQString(ProgressText(p));
        const int done = int(p.index), count = int(p.count), slot = p.slot;
        const bool made = p.stage == PrintProgress::Stage::Making;
        QMetaObject::invokeMethod(
            &window,
            [&window, text, done, count, slot, made, making] {
                window.showProgress(text, done, count);
                // The screen's hook runs only as a report is being made, and only when one was
                // given.
                if (made && making)
                    making(slot);
            },
            Qt::QueuedConnection);
    };

    PrintRunOutcome outcome;
    std::exception_ptr failure;
    // The run's exception is kept and rethrown on the screen's thread after the wait. The
    // connection is released here, on the print thread that made it.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            outcome = body(steps);
        } catch (...) {
            failure = std::current_exception();
        }
        connection->reset();
    }));
    thread->setObjectName(QStringLiteral("print run"));
    // Queued to the window, so runEnded runs on the screen's thread and closes the window, which
    // lets window.run() return.
    QObject::connect(thread.get(), &QThread::finished, &window, &frmPrintProgress::runEnded,
                     Qt::QueuedConnection);
    // Started once the window's own event loop runs, so its end always finds the window open.
    QTimer::singleShot(0, &window, [&thread] { thread->start(); });
    // Blocks in the window's own loop until the run has ended.
    window.run();
    // The thread has already emitted finished. Waiting makes sure it has returned before outcome
    // and failure are read and the QThread is destroyed.
    thread->wait();
    // Gives the focus back to the screen the print was started from, if it is still shown.
    if (parent && parent->isVisible())
        parent->activateWindow();
    if (failure)
        std::rethrow_exception(failure);
    return outcome;
}

// A run of one report. It returns true only when that report was printed; any failure is shown in
// a box and gives false.
bool PrintReport(const ProgramServices& services, int slot, const std::string& report,
                 QWidget* parent) {
    try {
        const PrintRunOutcome outcome =
            RunPrinting(services, parent, [&](const PrintRunSteps& steps) {
                return PrintReports({ReportToPrint{slot, report}}, steps);
            });
        return !outcome.printed.empty();
    } catch (const std::exception& e) {
        reportFailure(*services.prompts, e);
        return false;
    }
}

} // namespace qvoj
