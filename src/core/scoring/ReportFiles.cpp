/*
 * Chooses where REPORT.PRN and a print run's copies go: the private runtime folder for an
 * encrypted location, otherwise the program's report path and the system temporary folder.
 */
#include "core/scoring/ReportFiles.h"

#include "core/base/RuntimeFolder.h"
#include "core/base/SafeWrite.h"
#include "core/scoring/PrintRun.h"

namespace qvoj {

namespace {
constexpr const char* kReportName = "REPORT.PRN";
}

std::string ReportFilePath(const ProgramState& state) {
    if (state.encrypted())
        return PrivateRuntimeFolder() + "/" + kReportName;
    return state.paths.reportFile();
}

std::string PrintCopiesParent(const ProgramState& state) {
    return state.encrypted() ? PrivateRuntimeFolder() : DefaultTempParent();
}

void RemoveRuntimeLeftovers(FileSystem& files) {
    // An empty path means there is no private runtime folder, so there is nothing to clean.
    const std::string folder = ExistingPrivateRuntimeFolder();
    if (folder.empty())
        return;
    RemoveLeftoverPrintFolders(folder);
    RemoveLeftoverTemporaries(files, folder, {kReportName});
}

} // namespace qvoj
