#pragma once
// Where the reports of the open data location are written. A plain location's REPORT.PRN is
// the program's (ProgramPaths::reportFile), and the copies a print run makes are kept under
// the system's temporary folder. An encrypted location's clients never reach a disk in clear:
// its REPORT.PRN and print copies live in the user's private runtime folder, in memory
// (core/base/RuntimeFolder.h), and without one they are refused rather than written to disk.
#include "core/shell/ProgramState.h"

#include <string>

namespace qvoj {

// REPORT.PRN of the open location. Throws NoPrivateRuntimeFolder for an encrypted location
// when the user has no private runtime folder.
std::string ReportFilePath(const ProgramState& state);

// Where a print run's private folder of copies is made. The same refusal.
std::string PrintCopiesParent(const ProgramState& state);

// Removes what killed runs left in the private runtime folder, when there is one: print
// folders (RemoveLeftoverPrintFolders) and REPORT.PRN's temporary files.
void RemoveRuntimeLeftovers(FileSystem& files);

} // namespace qvoj
