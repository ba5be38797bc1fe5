/*
 * Prints client reports. The report file is read and turned into a job: raw bytes ending in a form
 * feed, or split pages. Reports are then sent one by one through the PrintRunSteps callbacks,
 * which show progress, check for a cancel, print, and ask what to do after a printer failure.
 * PrintReportsInTwoPasses first scores each client and keeps a copy of its report in a private
 * temporary folder. It then writes each copy back as the report file and prints it.
 * RemoveLeftoverPrintFolders clears folders that killed runs left, when they hold only such
 * copies.
 */
#include "core/scoring/PrintRun.h"

#include "core/base/InputFile.h"
#include "core/base/SafeWrite.h"
#include "core/scoring/ReportFiles.h"
#include "core/scoring/ScoreAndReport.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvoj {

namespace {

constexpr std::string_view kFormFeedLine = "\f\r\n";
constexpr std::string_view kFolderPrefix = "qvoj-print-";
constexpr std::size_t kFolderRandomLetters = 6; // as mkdtemp makes them
constexpr std::string_view kCopyPrefix = "temp";

bool isCancelled(const PrintRunSteps& steps) {
    // With no cancelled callback the run cannot be cancelled.
    return steps.cancelled && steps.cancelled();
}

void report(const PrintRunSteps& steps, PrintProgress::Stage stage, std::size_t index,
            std::size_t count, int slot) {
    if (steps.progress)
        steps.progress(PrintProgress{stage, index, count, slot});
}

bool allOf(std::string_view text, bool (*ok)(char)) {
    for (const char c : text)
        if (!ok(c))
            return false;
    return true;
}

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isPrintFolderName(std::string_view name) {
    // Matches the shape of the names PrivateFolder makes: the prefix followed by exactly six
    // letters or digits.
    return name.size() == kFolderPrefix.size() + kFolderRandomLetters &&
           name.substr(0, kFolderPrefix.size()) == kFolderPrefix &&
           allOf(name.substr(kFolderPrefix.size()), isLetterOrDigit);
}

bool isCopyName(std::string_view name) {
    // At least one digit must follow the prefix: "temp12" matches, "temp" and "temp1a" do not.
    return name.size() > kCopyPrefix.size() && name.substr(0, kCopyPrefix.size()) == kCopyPrefix &&
           allOf(name.substr(kCopyPrefix.size()), isDigit);
}

// Removes one leftover folder, opened as `folder` (not through a link), if it holds nothing
// but copies. True when it is gone.
bool removeCopiesAndFolder(int folder, const std::string& path) {
    // The listing gets its own descriptor because closedir closes the one fdopendir took; folder
    // stays open for fstatat, unlinkat and the caller's lock.
    const int listing = ::dup(folder);
    if (listing < 0)
        return false;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return false;
    }
    std::vector<std::string> copies;
    bool onlyCopies = true;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // Any other entry, a link or a subfolder named like a copy included, leaves the whole
        // folder in place, and nothing is removed before the listing is complete.
        if (!isCopyName(name) || ::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode)) {
            onlyCopies = false;
            break;
        }
        copies.emplace_back(name);
    }
    ::closedir(dir);
    if (!onlyCopies)
        return false;
    for (const std::string& copy : copies)
        ::unlinkat(folder, copy.c_str(), 0);
    // rmdir fails if anything was added meanwhile, and the folder then stays.
    return ::rmdir(path.c_str()) == 0;
}

} // namespace

std::string ReadReportFile(const ProgramState& state) {
    const std::string path = ReportFilePath(state);
    CheckInputFile(path, kMaxReportFileBytes);
    // The path is checked against kMaxReportFileBytes before the whole file is read.
    return state.files->readAll(path);
}

PrintJob MakePrintJob(const std::string& report, bool printDOS) {
    PrintJob job;
    job.raw = printDOS;
    // The form feed and line end after the report make the printer eject the last sheet; otherwise
    // the report is split into pages for layout.
    if (printDOS)
        job.bytes = report + std::string(kFormFeedLine);
    else
        job.pages = SplitReportPages(report);
    return job;
}

std::string PrintJobTitle(int slot) {
    return "QVO-J report, client " + std::to_string(slot);
}

PrintFailureQuestion AskAfterPrintFailure(int slot, std::size_t index, std::size_t count) {
    PrintFailureQuestion q;
    // index is 0-based: the detail shows index + 1, and the skip and cancel-the-rest choices
    // appear only while a later report remains.
    const bool othersFollow = index + 1 < count;
    if (count > 1)
        q.detail = "The report of client " + std::to_string(slot) + " (" +
                   std::to_string(index + 1) + " of " + std::to_string(count) +
                   ") has not been printed.";
    q.choices.emplace_back(AfterPrintFailure::Retry, "Retry");
    if (othersFollow) {
        q.choices.emplace_back(AfterPrintFailure::SkipClient, "Skip this client");
        q.choices.emplace_back(AfterPrintFailure::CancelRest, "Cancel the rest");
    } else {
        q.choices.emplace_back(AfterPrintFailure::CancelRest, "Cancel");
    }
    // Enter retries; Escape picks the last choice, which cancels in both layouts.
    q.defaultChoice = 0;
    q.escapeChoice = q.choices.size() - 1;
    return q;
}

std::string ProgressText(const PrintProgress& progress) {
    return std::string(progress.stage == PrintProgress::Stage::Making ? "Preparing" : "Printing") +
           " report " + std::to_string(progress.index + 1) + " of " +
           std::to_string(progress.count) + "...";
}

namespace {

// Sends report `index` of `count`, asking after each failure. False when the run is to stop.
bool printOne(const ReportToPrint& r, std::size_t index, std::size_t count,
              const PrintRunSteps& steps, PrintRunOutcome& outcome) {
    // Only Retry loops; every other path returns. With no print callback the report counts as
    // printed.
    for (;;) {
        if (isCancelled(steps)) {
            outcome.cancelled = true;
            return false;
        }
        report(steps, PrintProgress::Stage::Printing, index, count, r.slot);
        try {
            if (steps.print)
                steps.print(r);
            outcome.printed.push_back(r.slot);
            return true;
        } catch (const PrinterError& e) {
            // A cancel while the job was being sent may be what ended it: not a question.
            if (isCancelled(steps)) {
                outcome.cancelled = true;
                return false;
            }
            const AfterPrintFailure next =
                steps.afterFailure
                    ? steps.afterFailure(r, AskAfterPrintFailure(r.slot, index, count), e.what())
                    : AfterPrintFailure::SkipClient;
            switch (next) {
            case AfterPrintFailure::Retry:
                continue;
            case AfterPrintFailure::SkipClient:
                outcome.skipped.push_back(r.slot);
                return true;
            case AfterPrintFailure::CancelRest:
                outcome.cancelled = true;
                return false;
            }
        }
    }
}

} // namespace

PrintRunOutcome PrintReports(const std::vector<ReportToPrint>& reports,
                             const PrintRunSteps& steps) {
    PrintRunOutcome outcome;
    // Stops at the first report whose printOne says stop; the outcome holds what happened up to
    // there.
    for (std::size_t k = 0; k < reports.size(); ++k)
        if (!printOne(reports[k], k, reports.size(), steps, outcome))
            break;
    return outcome;
}

PrivateFolder::PrivateFolder(const std::string& parent) {
    std::string pattern = parent + "/" + std::string(kFolderPrefix) + "XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (!::mkdtemp(pattern.data()))
        throw failedFileOperation("Cannot create a folder in", parent, errno);
    path_ = pattern;
    // Held while the run lasts, so that another copy of the program starting meanwhile
    // knows the folder is in use; the system lets go of it when a killed run's process ends.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A failed open or lock does not stop the run: the folder is then used without a lock.
    if (lock_ >= 0)
        ::flock(lock_, LOCK_EX | LOCK_NB);
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    // Errors are swallowed so that cleanup never throws; all copies go with the folder.
    std::filesystem::remove_all(path_, ignored);
    if (lock_ >= 0)
        ::close(lock_);
}

std::string DefaultTempParent() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

int RemoveLeftoverPrintFolders(const std::string& parent) {
    DIR* dir = ::opendir(parent.c_str());
    // An unreadable parent removes nothing.
    if (!dir)
        return 0;
    std::vector<std::string> names;
    // Names are gathered and the listing closed before anything is removed, so removals do not
    // disturb the reading.
    while (const dirent* e = ::readdir(dir))
        if (isPrintFolderName(e->d_name))
            names.emplace_back(e->d_name);
    ::closedir(dir);

    int removed = 0;
    for (const std::string& name : names) {
        const std::string path = parent + "/" + name;
        // Never through a link, only this user's own, and only while no run holds it.
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat st {};
        // A folder a running copy holds fails the non-blocking lock and is kept; this lock is
        // released by the close below.
        if (::fstat(folder, &st) == 0 && st.st_uid == ::geteuid() &&
            ::flock(folder, LOCK_EX | LOCK_NB) == 0 && removeCopiesAndFolder(folder, path))
            ++removed;
        ::close(folder);
    }
    return removed;
}

PrintRunOutcome PrintReportsInTwoPasses(ProgramState& state, const std::vector<int>& slots,
                                        const ReportOptions& options, const PrintRunSteps& steps) {
    PrintRunOutcome outcome;
    if (slots.empty())
        return outcome;
    FileSystem& files = *state.files;
    const std::string reportFile = ReportFilePath(state);
    // Its destructor removes the copies whenever this function returns, a throw included.
    const PrivateFolder copies(steps.tempParent.empty() ? PrintCopiesParent(state)
                                                        : steps.tempParent);
    // Copy names are temp1, temp2 and so on, matching isCopyName.
    const auto copy = [&](std::size_t k) { return copies.file("temp" + std::to_string(k + 1)); };

    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (isCancelled(steps)) {
            outcome.cancelled = true;
            return outcome;
        }
        report(steps, PrintProgress::Stage::Making, k, slots.size(), slots[k]);
        state.CurrentClient = slots[k];
        // The report file read right after is taken as this client's report.
        ScoreAndReport(state, options);
        // Gone when the run ends: nothing to wait for the disk for.
        ReplaceFile(files, copy(k), files.readAll(reportFile), {}, Durability::Unsynced);
    }
    // Printing starts only after every report is made, so a cancel while making prints nothing.
    for (std::size_t k = 0; k < slots.size(); ++k) {
        ReportToPrint r{slots[k], files.readAll(copy(k))};
        // Each report is written back as the report file before it prints, so that file ends
        // holding the last report sent.
        WriteFileAtomically(files, reportFile, r.report);
        if (!printOne(r, k, slots.size(), steps, outcome))
            break;
    }
    return outcome;
}

PrintRunOutcome PrintAllReports(ProgramState& state, const ReportOptions& options,
                                const PrintRunSteps& steps) {
    std::vector<int> slots;
    // With no clients the list is empty and the two-pass run returns at once.
    for (int slot = 1; slot <= state.ClientCount; ++slot)
        slots.push_back(slot);
    // Its destructor runs when the function returns or throws, leaving client 1 current whichever
    // client making the reports left current.
    struct BackToFirst {
        ProgramState& state;
        ~BackToFirst() { state.CurrentClient = 1; }
    } backToFirst{state};
    return PrintReportsInTwoPasses(state, slots, options, steps);
}

} // namespace qvoj
