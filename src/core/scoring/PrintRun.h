#pragma once
// Printing reports: what a print of REPORT.PRN sends, and the runs that print several
// clients' reports (every client, or a selection) in two passes, every report made first
// and printed afterwards.
//
// The copies a run makes of each client's report hold the client's name, so they live in a
// private folder (mode 0700) of their own under the system's temporary folder and are
// removed, with the folder, when the run ends, whatever its outcome: nothing outlives the
// run for a later deletion of names to miss.
#include "core/scoring/ReportPages.h"
#include "core/scoring/ReportWriter.h"
#include "core/shell/ProgramState.h"

#include <functional>
#include <string>
#include <vector>

namespace qvoj {

// REPORT.PRN as it stands. Throws FileError.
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

// A folder only this user can enter, created under `parent` and removed with everything in
// it when the object goes.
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
};

// $TMPDIR when set, otherwise /tmp.
std::string DefaultTempParent();

struct PrintRunSteps {
    // Prints REPORT.PRN as it now stands, which holds the report of client `slot` (the
    // screens' PrintReport). It reports its own printer failures, so the next report is
    // tried all the same.
    std::function<void(int slot)> printReport;
    // Before client `slot` is scored in the first pass (a screen shows which one).
    std::function<void(int slot)> scoring;
    std::string tempParent = DefaultTempParent();
};

// The two passes over `slots`, in the order given. First: for each slot, CurrentClient :=
// slot, its report made (ScoreAndReport with `options`) and REPORT.PRN copied to "temp<k>"
// (k counting from 1) in a private folder. Second: for each k, the copy written back over
// REPORT.PRN and printed. CurrentClient is left at the last slot. Throws what the scoring run
// or the copies throw (ScoringError, FileError); nothing more is printed then, and the
// private folder is removed all the same.
void PrintReportsInTwoPasses(ProgramState& state, const std::vector<int>& slots,
                             const ReportOptions& options, const PrintRunSteps& steps);

// Print all: every client, in slot order, then CurrentClient := 1.
void PrintAllReports(ProgramState& state, const ReportOptions& options, const PrintRunSteps& steps);

} // namespace qvoj
