#pragma once
// What a save stopped half way leaves behind (the program killed, the power cut, the disk
// pulled): a temporary file beside the file it was saving, holding what that save held,
// clients' names included. Nothing else reads them, so they are erased and removed wherever
// the program next looks: its own naming only (a saved file's name, a dot and the six letters
// or digits of a unique name), the running user's plain files only.
#include "core/base/FileSystem.h"
#include "core/base/ProgramPaths.h"

namespace qvoj {

struct ProgramState;

// The name of the file that proves a data location writable (made unique by a suffix).
inline constexpr const char* kWriteTestName = "checkWriteTest";

// In the data location: the client file's, the recovery files' (in any letter case), the
// location id's and the write test's. Returns how many were removed; failures are passed
// over.
int RemoveDataLeftovers(const ProgramState& state);

// In the folder the program writes its own files to: the settings' and the report's.
int RemoveProgramLeftovers(FileSystem& files, const ProgramPaths& paths);

} // namespace qvoj
