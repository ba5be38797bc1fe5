#include "core/scoring/PrintRun.h"

#include "core/base/InputFile.h"
#include "core/base/SafeWrite.h"
#include "core/scoring/ScoreAndReport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace qvoj {

namespace {
constexpr std::string_view kFormFeedLine = "\f\r\n";
}

std::string ReadReportFile(const ProgramState& state) {
    CheckInputFile(state.paths.reportFile(), kMaxReportFileBytes);
    return state.files->readAll(state.paths.reportFile());
}

PrintJob MakePrintJob(const std::string& report, bool printDOS) {
    PrintJob job;
    job.raw = printDOS;
    if (printDOS)
        job.bytes = report + std::string(kFormFeedLine);
    else
        job.pages = SplitReportPages(report);
    return job;
}

std::string PrintJobTitle(int slot) {
    return "QVO-J report, client " + std::to_string(slot);
}

PrivateFolder::PrivateFolder(const std::string& parent) {
    std::string pattern = parent + "/qvoj-print-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (!::mkdtemp(pattern.data()))
        throw failedFileOperation("Cannot create a folder in", parent, errno);
    path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string DefaultTempParent() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

void PrintReportsInTwoPasses(ProgramState& state, const std::vector<int>& slots,
                             const ReportOptions& options, const PrintRunSteps& steps) {
    if (slots.empty())
        return;
    FileSystem& files = *state.files;
    const std::string report = state.paths.reportFile();
    const PrivateFolder copies(steps.tempParent);
    const auto copy = [&](std::size_t k) { return copies.file("temp" + std::to_string(k + 1)); };

    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (steps.scoring)
            steps.scoring(slots[k]);
        state.CurrentClient = slots[k];
        ScoreAndReport(state, options);
        // Gone when the run ends: nothing to wait for the disk for.
        ReplaceFile(files, copy(k), files.readAll(report), {}, Durability::Unsynced);
    }
    for (std::size_t k = 0; k < slots.size(); ++k) {
        WriteFileAtomically(files, report, files.readAll(copy(k)));
        if (steps.printReport)
            steps.printReport(slots[k]);
    }
}

void PrintAllReports(ProgramState& state, const ReportOptions& options,
                     const PrintRunSteps& steps) {
    std::vector<int> slots;
    for (int slot = 1; slot <= state.ClientCount; ++slot)
        slots.push_back(slot);
    struct BackToFirst {
        ProgramState& state;
        ~BackToFirst() { state.CurrentClient = 1; }
    } backToFirst{state};
    PrintReportsInTwoPasses(state, slots, options, steps);
}

} // namespace qvoj
