#include "core/shell/StartUp.h"

#include "core/base/FileSystem.h"
#include "core/shell/Leftovers.h"
#include "core/shell/SecretCode.h"

namespace qvoj {

StartUpResult StartUp(ProgramState& state, SettingsFile& settings, StartUpUi& ui) {
    StartUpResult result;
    try {
        StoreDefaultSecretCode(settings); // before any other key makes the file exist
    } catch (const std::exception&) {
        // With no settings file the default still holds; the next start tries again.
    }
    try {
        WriteSystemDB(settings, state.paths.systemDbPath());
    } catch (const FileError&) {
        // Only the question bank's engine ever read this key; the bank opens without it.
    }
    RemoveProgramLeftovers(*state.files, state.paths);
    state.QuestionDbPath = state.paths.questionDbPath();
    state.SoundPath = GetINISndPath(settings);
    state.RefreshNames = true;

    ui.showSplash();
    ui.normalCursor();
    if (ChooseDataLocation(state, settings, ui.dataLocation(), true) == ChooseResult::EndProgram)
        return result;
    ui.waitCursor();
    ui.closeSplash();

    state.codeTables = CodeTables{};
    result.numLock = ReadNumLock(settings);
    state.PrintDOS = ReadPrintDOS(settings);
    state.RefreshNames = true;
    result.proceed = true;
    return result;
}

} // namespace qvoj
