#include "core/shell/Leftovers.h"

#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/testing/InterruptedTest.h"
#include "core/vault/LocationKey.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qvoj {

int RemoveDataLeftovers(const ProgramState& state) {
    if (state.ClientFilePath.empty())
        return 0;
    // Both client files' names: a plain location being encrypted made the encrypted one's.
    std::vector<std::string> saved = {nameOf(state.ClientFilePath), kClientFileName,
                                      kEncryptedClientFileName, kWriteTestName};
    for (int n = 1; n <= kMaxRecoveryFiles; ++n)
        saved.push_back(nameOf(RecoveryFilePath(state, n)));
    std::sort(saved.begin(), saved.end());
    saved.erase(std::unique(saved.begin(), saved.end()), saved.end());
    return RemoveLeftoverTemporaries(*state.files, folderOf(state.ClientFilePath), saved);
}

int RemoveProgramLeftovers(FileSystem& files, const ProgramPaths& paths) {
    int removed = 0;
    const std::string settings = paths.settingsFile();
    const std::string report = paths.reportFile();
    if (folderOf(settings) == folderOf(report))
        return RemoveLeftoverTemporaries(files, folderOf(settings),
                                         {nameOf(settings), nameOf(report)});
    removed += RemoveLeftoverTemporaries(files, folderOf(settings), {nameOf(settings)});
    removed += RemoveLeftoverTemporaries(files, folderOf(report), {nameOf(report)});
    return removed;
}

} // namespace qvoj
