#pragma once
// Printing reports: what a print sends, and the runs that print several clients' reports
// (every client, or a selection) in two passes, every report made first and printed
// afterwards, in the order given.
//
// What is printed is always the report as it was made for that client: the bytes the viewer
// shows, or the copy a run made of each client's report. REPORT.PRN is never read again
// to print it, so another run writing it meanwhile (qvoj-report writes the same file) can
// never put another client's report under this client's title.
//
// The first job that fails stops the run and asks: try it again, skip that client, or cancel
// the rest. A run can also be cancelled between any two steps.
//
// The copies a run makes of each client's report hold the client's name, so they live in a
// private folder (mode 0700) of their own under the system's temporary folder and are
// removed, with the folder, when the run ends, whatever its outcome; a run that was killed
// leaves its folder to the program's next start (RemoveLeftoverPrintFolders). An encrypted
// location's copies are made in memory (PrintCopiesParent, core/scoring/ReportFiles.h).
#include "core/scoring/ReportPages.h"
#include "core/scoring/ReportWriter.h"
#include "core/shell/ProgramState.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qvoj {

// The printing system did not take a job: no printer, a print server that cannot be reached
// or does not answer in time, a queue that refuses jobs. The message says which and why.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The location's REPORT.PRN (ReportFilePath) as it stands. Throws FileError.
std::string ReadReportFile(const ProgramState& state);

// What a print sends to the printer: in printer-port mode (PrintDOS) the report's own bytes
// followed by one form-feed line, which ejects the last page; the file itself is not changed.
// Otherwise the report's pages, to be laid out by the program.
struct PrintJob {
    bool raw = false;
    std::string bytes; // raw: what the printer receives
    ReportPages pages; // otherwise: one printed sheet each
};
PrintJob MakePrintJob(const std::string& report, bool printDOS);

// The title a print job carries in the print queue: the client's number, never the name
// (others may see the queue).
std::string PrintJobTitle(int slot);

// One report to print: the client's number and the report exactly as it was made.
struct ReportToPrint {
    int slot = 0;
    std::string report;
};

// What the supervisor chose after a report could not be printed.
enum class AfterPrintFailure { Retry, SkipClient, CancelRest };

// The question asked then: the choices in the order they are offered, with their captions.
// A run of several reports offers to skip the client while others follow; the last (or only)
// one offers to try again or cancel.
struct PrintFailureQuestion {
    // A line that says which report failed; empty for a print of one report.
    std::string detail;
    std::vector<std::pair<AfterPrintFailure, std::string>> choices;
    std::size_t defaultChoice = 0; // Enter: try again
    std::size_t escapeChoice = 0;  // Esc, or the box closed: cancel
};
// Report `index` (from 0) of `count`, for client `slot`.
PrintFailureQuestion AskAfterPrintFailure(int slot, std::size_t index, std::size_t count);

// Where a run is.
struct PrintProgress {
    enum class Stage { Making, Printing };
    Stage stage = Stage::Making;
    std::size_t index = 0; // from 0
    std::size_t count = 0;
    int slot = 0;
};
// "Preparing report 3 of 51..." / "Printing report 3 of 51...".
std::string ProgressText(const PrintProgress& progress);

struct PrintRunSteps {
    // Sends one report to the printer. Throws PrinterError when the printing system did not
    // take it; anything else it throws stops the run.
    std::function<void(const ReportToPrint&)> print;
    // After a failed print: what to do. Without it the run goes on with the next report.
    std::function<AfterPrintFailure(const ReportToPrint&, const PrintFailureQuestion&,
                                    const std::string& why)>
        afterFailure;
    // Before each report is made or sent.
    std::function<void(const PrintProgress&)> progress;
    // Asked before each step and after a failed print: true once the run is to stop.
    std::function<bool()> cancelled;
    // Where the private folder of a run's copies is made (default: PrintCopiesParent).
    std::string tempParent;
};

struct PrintRunOutcome {
    std::vector<int> printed; // the clients whose reports the printing system took, in order
    std::vector<int> skipped; // the clients the supervisor skipped after a failure
    bool cancelled = false;   // the run stopped before its end
};

// Prints the reports in the order given, asking after each failure.
PrintRunOutcome PrintReports(const std::vector<ReportToPrint>& reports, const PrintRunSteps& steps);

// A folder only this user can enter, created under `parent`, named "qvoj-print-" and six
// letters or digits, held (an advisory lock) while the object lives, and removed with
// everything in it when the object goes.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& parent);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    int lock_ = -1;
};

// $TMPDIR when set, otherwise /tmp.
std::string DefaultTempParent();

// Removes what killed print runs of this user left under `parent`: folders named as
// PrivateFolder names them, owned by this user, that no running print holds, and in them
// only the report copies ("temp" and a number). A folder holding anything else, a link,
// or another user's folder is left alone. Returns the number of folders removed.
int RemoveLeftoverPrintFolders(const std::string& parent);

// The two passes over `slots`, in the order given. First: for each slot, CurrentClient :=
// slot, its report made (ScoreAndReport with `options`) and REPORT.PRN copied to "temp<k>"
// (k counting from 1) in a private folder. Second: for each k, the copy written back over
// REPORT.PRN and exactly that copy printed. CurrentClient is left at the last slot made.
// Throws what the scoring run or the copies throw (ScoringError, FileError); nothing more is
// printed then, and the private folder is removed all the same.
PrintRunOutcome PrintReportsInTwoPasses(ProgramState& state, const std::vector<int>& slots,
                                        const ReportOptions& options, const PrintRunSteps& steps);

// Print all: every client, in slot order, then CurrentClient := 1.
PrintRunOutcome PrintAllReports(ProgramState& state, const ReportOptions& options,
                                const PrintRunSteps& steps);

} // namespace qvoj
