/*
 * Checks where a copy run from a read-only folder keeps its files. Its program folder stays the
 * mounted folder, while its settings go under XDG_DATA_HOME in a qvoj folder that only its owner
 * may read, write or enter. Where no read-only mount can be made, the test is skipped.
 */
#include "core/shell/ProgramPaths.h"

#include "support/ReadOnlyMount.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

TEST(ProgramPaths, AnInstalledCopyWritesToAFolderOfItsOwnersOnly) {
    const test::ReadOnlyMount installed(
        std::map<std::string, std::string>{{"QVOJB.TXT", "tables"}});
    if (!installed.mounted())
        GTEST_SKIP() << "no privilege to mount a read-only folder here";
    test::TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const ProgramPaths paths = ProgramPaths::forExecutableDir(installed.path());
    // Puts the old XDG_DATA_HOME back, or removes it if it was unset, before anything is checked,
    // so a failed expectation cannot leave the change for later tests.
    old ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(paths.programDir(), installed.path());
    EXPECT_EQ(paths.settingsFile(), home.path() + "/qvoj/qvoj.ini");
    EXPECT_EQ(std::filesystem::status(home.path() + "/qvoj").permissions(),
              std::filesystem::perms::owner_all);
}

} // namespace
} // namespace qvoj
