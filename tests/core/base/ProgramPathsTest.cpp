// Which folders an executable reads its own files from and writes to, for the layouts the
// program ships in: a portable folder (the build folder, a copy anywhere) and an installed
// tree (bin/ with share/qvoj/ beside it).
#include "core/base/ProgramPaths.h"

#include "support/ReadOnlyMount.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace qvoj {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ProgramPathsLayout : public ::testing::Test {
protected:
    // A folder below the temporary root holding the scoring tables, as the build lays them.
    std::string programFolder(const std::string& relative) {
        const std::string dir = root.file(relative);
        fs::create_directories(dir);
        root.write(relative + "/QVOJB.TXT", "tables");
        return dir;
    }
    std::string folder(const std::string& relative) {
        fs::create_directories(root.file(relative));
        return root.file(relative);
    }

    test::TempDir root;
    test::TempDir userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path()};
};

TEST_F(ProgramPathsLayout, APortableFolderIsBothRoots) {
    const std::string dir = programFolder("portable");
    const ProgramPaths p = ProgramPaths::forExecutableDir(dir);
    EXPECT_EQ(p.programDir(), dir);
    EXPECT_EQ(p.writableDir(), dir);
    EXPECT_EQ(p.settingsFile(), dir + "/qvoj.ini");
    // The key of the recovery files stays with the user, not with a folder that may travel on
    // the data's stick; named, not made.
    EXPECT_EQ(p.privateDir(), userData.file("qvoj"));
    EXPECT_FALSE(fs::exists(userData.file("qvoj")));
}

TEST_F(ProgramPathsLayout, AnInstalledTreeReadsFromShareAndWritesToTheUsersDataFolder) {
    programFolder("usr/share/qvoj");
    const ProgramPaths p = ProgramPaths::forExecutableDir(folder("usr/bin"));
    EXPECT_EQ(p.programDir(), root.file("usr/share/qvoj"));
    EXPECT_EQ(p.questionDbPath(), root.file("usr/share/qvoj/QVOJ.mdb"));
    // Even where the installing user could write into share/, the settings and reports are
    // each user's own.
    EXPECT_EQ(p.writableDir(), userData.file("qvoj"));
    EXPECT_EQ(p.privateDir(), userData.file("qvoj"));
    EXPECT_EQ(p.reportFile(), userData.file("qvoj/REPORT.PRN"));
    // Settings and reports are confidential: the folder made for them is the user's alone.
    EXPECT_EQ(fs::status(userData.file("qvoj")).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST_F(ProgramPathsLayout, TheUsersDataFolderDefaultsToHome) {
    programFolder("opt/share/qvoj");
    const ScopedEnv noXdg{"XDG_DATA_HOME", ""};
    const ScopedEnv home{"HOME", userData.path()};
    const ProgramPaths p = ProgramPaths::forExecutableDir(folder("opt/bin"));
    EXPECT_EQ(p.writableDir(), userData.file(".local/share/qvoj"));
    EXPECT_TRUE(fs::is_directory(userData.file(".local/share/qvoj")));
}

TEST_F(ProgramPathsLayout, AFolderHoldingTheTablesStaysPortableBesideAnInstalledTree) {
    programFolder("usr/share/qvoj");
    const std::string dir = programFolder("usr/bin");
    const ProgramPaths p = ProgramPaths::forExecutableDir(dir);
    EXPECT_EQ(p.programDir(), dir);
    EXPECT_EQ(p.writableDir(), dir);
}

TEST_F(ProgramPathsLayout, AFolderWithoutTheTablesIsWhereTheyAreMissedFrom) {
    const std::string dir = folder("empty/bin");
    const ProgramPaths p = ProgramPaths::forExecutableDir(dir);
    EXPECT_EQ(p.programDir(), dir);
    EXPECT_EQ(p.writableDir(), dir);
}

TEST_F(ProgramPathsLayout, AReadOnlyPortableFolderWritesToAFolderOfItsOwnersOnly) {
    const test::ReadOnlyMount disk(std::map<std::string, std::string>{{"QVOJB.TXT", "tables"}});
    if (!disk.mounted())
        GTEST_SKIP() << "no privilege to mount a read-only folder here";
    const ProgramPaths p = ProgramPaths::forExecutableDir(disk.path());
    EXPECT_EQ(p.programDir(), disk.path());
    EXPECT_EQ(p.settingsFile(), userData.file("qvoj/qvoj.ini"));
    EXPECT_EQ(fs::status(userData.file("qvoj")).permissions(), fs::perms::owner_all);
}

} // namespace
} // namespace qvoj
