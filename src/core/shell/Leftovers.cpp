#include "core/shell/Leftovers.h"

#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/testing/InterruptedTest.h"
#include "core/vault/LocationKey.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace qvoj {

int RemoveDataLeftovers(const ProgramState& state) {
    if (state.ClientFilePath.empty())
        return 0;
    // Both client files' names: a plain location being encrypted made the encrypted one's.
    std::vector<std::string> saved = {nameOf(state.ClientFilePath), kClientFileName,
                                      kEncryptedClientFileName, kWriteTestName, kLocationIdName};
    for (int n = 1; n <= kMaxRecoveryFiles; ++n)
        saved.push_back(nameOf(RecoveryFilePath(state, n)));
    // A recovery file named in other letter case (data401.r01, found as DATA401.R01 is)
    // leaves temporaries named after it.
    try {
        for (const std::string& name : state.files->listFolder(folderOf(state.ClientFilePath))) {
            const std::string saved11 = name.substr(0, 11);
            const std::string upper = upperAscii(saved11);
            if (name.size() == 18 && name[11] == '.' && upper.starts_with("DATA401.R") &&
                std::isdigit(static_cast<unsigned char>(upper[9])) &&
                std::isdigit(static_cast<unsigned char>(upper[10])))
                saved.push_back(saved11);
        }
    } catch (const FileError&) {
        // RemoveLeftoverTemporaries lists the folder too, and passes over a failure.
    }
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
