// Start-up's sequence: what it asks of the screens, in which order, and what it leaves in the
// program state for the menu, whether the data location opens or the supervisor gives up.
#include "core/shell/StartUp.h"

#include "core/base/ErrorText.h"
#include "core/clients/ClientFile.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace qvoj {
namespace {

using test::FakeFileSystem;
using test::TempDir;

// Stands in for both start-up screens, logging each prompt and cursor change in call order. The
// drive prompt always answers with an empty string, OK/Cancel always answers Cancel, and messages
// are dropped.
class RecordingUi : public StartUpUi, public DataLocationUi {
public:
    std::vector<std::string> log;
    bool tryAnotherDrive = false;

    void showSplash() override { log.push_back("splash"); }
    void closeSplash() override { log.push_back("close splash"); }
    void waitCursor() override { log.push_back("wait"); }
    void normalCursor() override { log.push_back("normal"); }
    DataLocationUi& dataLocation() override { return *this; }

    std::string askForDrive() override {
        log.push_back("drive?");
        return "";
    }
    bool askYesNo(const std::string&) override {
        log.push_back("try another?");
        // std::exchange hands back the current answer and clears the flag, so a Yes is given at
        // most once per setting. With retry set, the sequence is Yes, then No.
        return std::exchange(tryAnotherDrive, false);
    }
    bool askOkCancel(const std::string&, const std::string&) override { return false; }
    void showMessage(const std::string&) override {}
};

// Each Fixture gets fresh temporary program and data folders. The settings file qvoj.ini and the
// program state both go through the fake file system, so a test can inject failures and count
// calls.
struct Fixture {
    TempDir program;
    TempDir data;
    FakeFileSystem fs;
    ProgramState state{ProgramPaths(program.path()), fs};
    SettingsFile settings{program.file("qvoj.ini"), fs};
    RecordingUi ui;
};

// In the third case, the first "try another?" gets Yes, which leads to "drive?". The empty drive
// answer then brings a second "try another?", and its No ends start-up with proceed false.
TEST(StartUp, ShowsTheSplashWhileTheLocationOpensAndFillsWhatTheMenuShows) {
    struct Case {
        const char* name;
        bool remembered; // a remembered data location that opens
        bool retry;      // "try another drive?" answered Yes once, then No
        std::vector<std::string> log;
        bool proceed;
    } cases[] = {
        {"remembered location", true, false, {"splash", "normal", "wait", "close splash"}, true},
        {"no location, declined", false, false, {"splash", "normal", "try another?"}, false},
        {"no location, another drive, then declined",
         false,
         true,
         {"splash", "normal", "try another?", "drive?", "try another?"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Writes 466 blank bytes, which the test expects to load as two clients (ClientCount 2).
        f.data.write(kClientFileName, std::string(233 * 2, ' '));
        // Only the remembered case stores the data path, so the other cases have no location to
        // open.
        if (c.remembered)
            WriteINIFilePath(f.settings, f.data.path());
        // These keys feed r.numLock, state.PrintDOS and state.SoundPath, which are checked below.
        f.settings.write("Settings", "NumLock", "False");
        f.settings.write("Settings", "PrintDOS", "False");
        f.settings.write("Path", "SndPath", "/srv/sound");
        f.ui.tryAnotherDrive = c.retry;

        const StartUpResult r = StartUp(f.state, f.settings, f.ui);

        EXPECT_EQ(f.ui.log, c.log);
        EXPECT_EQ(r.proceed, c.proceed);
        // Before the location: the bank's and the sound folder's paths, and SystemDB.
        EXPECT_EQ(f.state.QuestionDbPath, f.program.path() + "/QVOJ.mdb");
        EXPECT_EQ(f.state.SoundPath, "/srv/sound");
        EXPECT_EQ(f.settings.value("Options", "SystemDB"), f.program.path() + "/vrnwkg.mda");
        // The paths and SystemDB are checked in every case. The menu's values are checked only
        // when start-up proceeds.
        if (!c.proceed)
            continue;
        EXPECT_EQ(f.state.ClientCount, 2);
        EXPECT_FALSE(r.numLock);
        EXPECT_FALSE(f.state.PrintDOS);
        EXPECT_TRUE(f.state.RefreshNames);
    }
}

// Rename and Lock fail with a read-only error, so the settings cannot be written. Start-up must
// still proceed and record the data path.
TEST(StartUp, ASettingsFileThatCannotBeWrittenDoesNotStopIt) {
    Fixture f;
    // An empty client file, meaning a location with zero clients.
    f.data.write(kClientFileName, "");
    WriteINIFilePath(f.settings, f.data.path());
    f.fs.fail(FakeFileSystem::Op::Rename, EROFS);
    f.fs.fail(FakeFileSystem::Op::Lock, EROFS);
    EXPECT_TRUE(StartUp(f.state, f.settings, f.ui).proceed);
    EXPECT_EQ(f.state.DataPath, f.data.path());
}

TEST(StartUp, AStartWithNothingChangedWritesNothingToTheSettingsAndWaitsForNoDisk) {
    Fixture f;
    f.data.write(kClientFileName, std::string(233 * 2, ' '));
    WriteINIFilePath(f.settings, f.data.path());
    ASSERT_TRUE(StartUp(f.state, f.settings, f.ui).proceed); // the first start stores its keys
    const std::string settings = f.program.read("qvoj.ini");

    // Clearing the log leaves only the second start's calls to count.
    f.fs.clearLog();
    // A new state over the same fake file system, so nothing carries over in memory, only on disk.
    ProgramState again{ProgramPaths(f.program.path()), f.fs};
    ASSERT_TRUE(StartUp(again, f.settings, f.ui).proceed);
    using Op = FakeFileSystem::Op;
    for (Op op : {Op::Sync, Op::SyncFolder, Op::Rename, Op::Lock, Op::Erase, Op::WriteAt,
                  Op::OpenInPlace, Op::CreateNew})
        EXPECT_EQ(f.fs.calls(op), 0) << int(op);
    // The only file made is the write test's, which proves the data disk writable; the only
    // other write is the activity log's line, appended.
    for (const auto& c : f.fs.log()) {
        // rfind(prefix, 0) == 0 is a starts-with test: each file created, and each write other
        // than the log, must start with checkWriteTest.
        if (c.op == Op::CreateUnique ||
            (c.op == Op::Write && c.path != f.data.file("DATA401.LOG"))) {
            EXPECT_EQ(c.path.rfind(f.data.file("checkWriteTest."), 0), 0u) << c.path;
        }
    }
    // The settings must be byte-for-byte what the first start left.
    EXPECT_EQ(f.program.read("qvoj.ini"), settings);
}

TEST(StartUp, RemovesWhatStoppedSavesLeftInTheProgramAndDataFolders) {
    Fixture f;
    f.data.write(kClientFileName, std::string(233 * 2, ' '));
    WriteINIFilePath(f.settings, f.data.path());
    const auto names = [](const TempDir& dir) {
        std::set<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            n.insert(e.path().filename().string());
        return n;
    };
    // Both folders are listed before the leftovers are added, so the expected sets exclude them.
    const std::set<std::string> program = names(f.program), data = names(f.data);
    for (const char* name : {"qvoj.ini.Ab12Cd", "REPORT.PRN.xY98zW"})
        f.program.write(name, "a stopped save's");
    // The lower-case name is expected to be removed too, so the removal does not depend on letter
    // case.
    for (const char* name : {"DATA401.QVJ.q1W2e3", "DATA401.R01.a1b2c3", "data401.r07.Q1w2E3",
                             "DATA401.RID.k9J8h7", "checkWriteTest.zzzzzz"})
        f.data.write(name, "a stopped save's");
    // A bare DATA401.R01, with no suffix, is a real file and must survive start-up.
    f.data.write("DATA401.R01", "a test under way"); // not a leftover: offered after start-up

    ASSERT_TRUE(StartUp(f.state, f.settings, f.ui).proceed);
    std::set<std::string> expected = data;
    expected.insert("DATA401.R01");
    expected.insert("DATA401.LOG"); // the data location opened, in its activity log
    EXPECT_EQ(names(f.data), expected);
    EXPECT_EQ(names(f.program), program);
}

// The expected form is "Error N:" followed by the description, with no space after the colon. The
// description's two-byte UTF-8 character is expected back as a single byte.
TEST(ErrorText, NumberColonDescriptionInSingleByteText) {
    EXPECT_EQ(ErrorText(28, "No space left on device"), "Error 28:No space left on device");
    EXPECT_EQ(ErrorText(5, "Cannot read /media/Jos\xc3\xa9/DATA401.QVJ: Input/output error"),
              "Error 5:Cannot read /media/Jos\xe9/DATA401.QVJ: Input/output error");
    // ENOSPC is expected to give number 28 and its system text, placed after the action and the
    // path.
    const FileError e = failedFileOperation("Cannot write", "/d/DATA401.QVJ", ENOSPC);
    EXPECT_EQ(ErrorText(e), "Error 28:Cannot write /d/DATA401.QVJ: No space left on device");
}

} // namespace
} // namespace qvoj
