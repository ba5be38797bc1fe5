/*
 * Tests how ChooseDataLocation, OpenDataLocation and ReopenDataLocation pick the folder that holds
 * the client file, load its records into ProgramState, run a write test there and remember the
 * folder in the settings file. Each test builds a fresh Fixture, scripts the dialog answers in
 * ScriptedUi, and can make FakeFileSystem fail a chosen operation with an errno. It then checks
 * the returned ChooseResult, the exact sequence of dialogs that were logged and the resulting
 * state. The log is compared whole, so the wording and order of every question are part of what is
 * tested.
 */
#include "core/shell/DataLocation.h"

#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "support/FakeFileSystem.h"
#include "support/ReadOnlyMount.h"
#include "support/TempDir.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

using test::FakeFileSystem;
using test::TempDir;
using Op = FakeFileSystem::Op;

// Answers every question from a script and records what was asked, in order.
class ScriptedUi : public DataLocationUi {
public:
    // Folder paths returned by successive drive dialogs, in order; an empty string stands for the
    // dialog being left without a choice.
    std::deque<std::string> drives;
    // One queue serves both kinds of question, so a test must list the answers in the combined
    // order in which the questions will be asked.
    std::deque<bool> answers; // Yes/No and OK/Cancel alike
    // Each entry carries the full question text, so comparing the log checks both the wording and
    // the order of the dialogs.
    std::vector<std::string> log;

    // When no drive is scripted, the test is marked failed but goes on, and the code under test
    // sees the dialog as left without a choice.
    std::string askForDrive() override {
        log.push_back("drive?");
        if (drives.empty()) {
            ADD_FAILURE() << "drive dialog not scripted";
            return "";
        }
        auto d = drives.front();
        drives.pop_front();
        return d;
    }
    bool askYesNo(const std::string& text) override {
        log.push_back("yesno:" + text);
        return next();
    }
    bool askOkCancel(const std::string& title, const std::string& text) override {
        log.push_back("okcancel:" + title + "|" + text);
        return next();
    }
    void showMessage(const std::string& text) override { log.push_back("message:" + text); }

private:
    // Unscripted questions mark the test failed and answer No/Cancel, so a surplus question cannot
    // loop forever waiting for a Yes.
    bool next() {
        if (answers.empty()) {
            ADD_FAILURE() << "answer not scripted";
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Expected log entry for the write-protected prompt; a scripted true means OK (try the same folder
// again) and false means Cancel.
const std::string kWriteProtected = "okcancel:Data Disk Error|Data disk write protected!\n\n"
                                    "Set the data disk to writable and replace in drive.";

// Builds the bytes of n client records named "Client 1" to "Client n". The tests treat each record
// as 233 bytes, so records(2) is 466 bytes and records(52) is 12116.
std::string records(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) {
        ClientRecord r;
        r.set(Field::Name, "Client " + std::to_string(i));
        bytes += r.bytes();
    }
    return bytes;
}

// Members are built in declaration order, and state and settings use program and fs, so those must
// stay declared above them.
struct Fixture {
    TempDir program;
    TempDir data;
    FakeFileSystem fs;
    ProgramState state{ProgramPaths(program.path()), fs};
    SettingsFile settings{program.file("qvoj.ini")};
    ScriptedUi ui;

    // The data location counts as remembered once the settings hold a FilePath key under Path.
    bool remembered() const { return settings.value("Path", "FilePath").has_value(); }
    // Any leftover name beginning with checkWriteTest counts, because the write test may create
    // its file under a unique name rather than a fixed one.
    bool writeTestLeftBehind() const {
        for (const auto& e : std::filesystem::directory_iterator(data.path()))
            if (e.path().filename().string().starts_with("checkWriteTest"))
                return true;
        return false;
    }
};

std::string newFileQuestion(const std::string& folder) {
    return "yesno:There is no client file (DATA401.QVJ) in " + folder +
           ".\n\nMake a new, empty client file there?";
}

std::string notFound(const std::string& drive) {
    return "yesno:No test information found on drive " + drive +
           ", would you like to try another drive?";
}

// First start with nothing remembered. The first question is about drive A:. Yes leads to the
// drive dialog, and the chosen empty folder leads to the new-file question. Yes there creates the
// file.
TEST(ChooseDataLocation, FirstStartTriesDriveAThenTheChosenFolder) {
    Fixture f;
    f.ui.answers = {true, true};
    f.ui.drives = {f.data.path()};

    // true marks a first start, which is what makes drive A: the first place tried.
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, true), ChooseResult::Opened);

    EXPECT_EQ(f.ui.log,
              (std::vector<std::string>{notFound("A:"), "drive?", newFileQuestion(f.data.path())}));
    EXPECT_EQ(f.state.DataPath, f.data.path());
    EXPECT_EQ(f.state.ClientFilePath, f.data.file("DATA401.QVJ"));
    EXPECT_EQ(f.data.read("DATA401.QVJ"), ""); // created empty, once agreed
    EXPECT_EQ(f.state.ClientCount, 0);
    // With an empty file, both the count and the current client stay at zero.
    EXPECT_EQ(f.state.CurrentClient, 0);
    EXPECT_EQ(GetINIFilePath(f.settings), f.data.path());
    EXPECT_FALSE(f.writeTestLeftBehind());
}

// A single No to the first question ends the program before any dialog for a drive, leaving
// nothing chosen or remembered.
TEST(ChooseDataLocation, DecliningAnotherDriveEndsTheProgram) {
    Fixture f;
    f.ui.answers = {false};
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, true), ChooseResult::EndProgram);
    EXPECT_EQ(f.ui.log.size(), 1u);
    EXPECT_FALSE(f.remembered());
    EXPECT_EQ(f.state.DataPath, "");
}

// A remembered folder with a client file opens at first start without any dialog.
TEST(ChooseDataLocation, StartUpOpensTheRememberedFolderWithoutAsking) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(2));
    WriteINIFilePath(f.settings, f.data.path());

    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, true), ChooseResult::Opened);
    EXPECT_TRUE(f.ui.log.empty());
    EXPECT_EQ(f.state.ClientCount, 2);
    // The first record becomes current. ClientRecords is indexed from 1, as index 2 holds the
    // second client.
    EXPECT_EQ(f.state.CurrentClient, 1);
    EXPECT_EQ(trimBlanks(f.state.ClientRecords[2].get(Field::Name)), "Client 2");
}

// Called from the menu (false), the drive dialog is asked even though another folder is
// remembered, and the new choice replaces it in the settings.
TEST(ChooseDataLocation, FromTheMenuTheDriveDialogComesFirst) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(1));
    TempDir other;
    WriteINIFilePath(f.settings, other.path());
    f.ui.drives = {f.data.path()};

    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::Opened);
    EXPECT_EQ(f.ui.log, std::vector<std::string>{"drive?"});
    EXPECT_EQ(f.state.DataPath, f.data.path());
    EXPECT_EQ(GetINIFilePath(f.settings), f.data.path());
}

// A chosen folder that does not exist is reported with the "no test information" question. Yes
// reopens the drive dialog.
TEST(ChooseDataLocation, MissingFolderIsNamedAsSpeltAndAskedAgain) {
    Fixture f;
    const std::string gone = f.data.path() + "/usb/caf\xC3\xA9"; // a UTF-8 folder name
    // The second dialog is left without a choice, which repeats the same question; No then ends
    // the program.
    f.ui.drives = {gone, ""};
    f.ui.answers = {true, false};

    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::EndProgram);
    // As the file system spells it (single-byte text); only a drive letter is upper-cased.
    const std::string upper = f.data.path() + "/usb/caf\xE9";
    // The expected text uses the single byte E9 where the chosen path had the two-byte UTF-8
    // sequence, so the path is converted before it is shown.
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{
                            "drive?",
                            "yesno:No test information found on drive " + upper +
                                ", would you like to try another drive?",
                            "drive?",
                            // The dialog left without a choice: back to the same question.
                            "yesno:No test information found on drive " + upper +
                                ", would you like to try another drive?"}));
    EXPECT_FALSE(f.remembered());
}

// From the menu, leaving the drive dialog without a choice returns, and the folder already open
// stays loaded.
TEST(ChooseDataLocation, DriveDialogLeftWithoutAChoiceFromTheMenuChangesNothing) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(2));
    // OpenDataLocation returns an empty optional on success, so ASSERT_FALSE means the folder
    // opened.
    ASSERT_FALSE(OpenDataLocation(f.state, f.data.path()));
    f.ui.drives = {""};
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::Returned);
    EXPECT_EQ(f.ui.log, std::vector<std::string>{"drive?"});
    EXPECT_EQ(f.state.DataPath, f.data.path());
    EXPECT_EQ(f.state.ClientCount, 2);
}

// Only the first regular-file read fails, with EACCES. That is classed as no permission. Yes
// offers the drive dialog again, and the second folder reads normally.
TEST(ChooseDataLocation, AFolderWithoutPermissionOffersAnotherFolder) {
    Fixture f;
    TempDir other;
    other.write("DATA401.QVJ", records(2));
    f.data.write("DATA401.QVJ", records(1));
    f.fs.fail(Op::ReadRegular, EACCES, 1);
    f.ui.drives = {f.data.path(), other.path()};
    f.ui.answers = {true};

    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::Opened);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{
                            "drive?",
                            "yesno:This program has no permission to read and write the folder " +
                                f.data.path() + ".\n\nWould you like to choose another folder?",
                            "drive?"}));
    EXPECT_EQ(f.state.DataPath, other.path());

    // No: nothing more is asked, and the program goes on with what it had.
    Fixture g;
    g.data.write("DATA401.QVJ", records(1));
    g.fs.fail(Op::ReadRegular, EACCES, 1);
    g.ui.drives = {g.data.path()};
    g.ui.answers = {false};
    EXPECT_EQ(ChooseDataLocation(g.state, g.settings, g.ui, false), ChooseResult::Returned);
    // Two entries: the drive dialog and the permission question.
    EXPECT_EQ(g.ui.log.size(), 2u);
}

// Creating the write test file fails once with EROFS. OK repeats the open of the same folder, and
// this time it succeeds.
TEST(ChooseDataLocation, WriteProtectedRetriesTheSameFolderOnOk) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(1));
    f.fs.fail(Op::CreateUnique, EROFS, 1);
    f.ui.drives = {f.data.path()};
    f.ui.answers = {true};

    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::Opened);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"drive?", kWriteProtected}));
    // Reads of the client file in the fake file-system log show whether the folder was loaded
    // again. Two reads mean one before the prompt and one after OK.
    int clientFileReads = 0;
    for (const auto& c : f.fs.log())
        clientFileReads += c.op == Op::ReadRegular && c.path == f.data.file("DATA401.QVJ");
    EXPECT_EQ(clientFileReads, 2); // opened again, not chosen again
    EXPECT_EQ(GetINIFilePath(f.settings), f.data.path());
    EXPECT_FALSE(f.writeTestLeftBehind());
}

// Without a count the failure repeats, so OK brings the same prompt back. Cancel then keeps the
// records already loaded but leaves the folder unremembered.
TEST(ChooseDataLocation, WriteProtectedCancelKeepsTheLoadedFolderButForgetsIt) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(3));
    f.fs.fail(Op::CreateUnique, EROFS);
    f.ui.drives = {f.data.path()};
    f.ui.answers = {true, false};

    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false),
              ChooseResult::AdoptedUnremembered);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"drive?", kWriteProtected, kWriteProtected}));
    EXPECT_EQ(f.state.DataPath, f.data.path());
    EXPECT_EQ(f.state.ClientCount, 3);
    EXPECT_TRUE(f.state.RefreshNames); // the menu must show the new table all the same
    EXPECT_FALSE(f.remembered());
    EXPECT_FALSE(f.writeTestLeftBehind());
}

// No answer is scripted because an error of any other kind only shows a message. The expected
// "Error 28" is ENOSPC's number on Linux, followed by strerror's text.
TEST(ChooseDataLocation, OtherErrorShowsNumberAndDescription) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(1));
    f.fs.fail(Op::Write, ENOSPC);
    f.ui.drives = {f.data.path()};

    // The client file loaded before the write test failed: the location is in use.
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false),
              ChooseResult::AdoptedUnremembered);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"drive?", "message:Error 28:Cannot write in " +
                                                                f.data.path() +
                                                                ": No space left on device"}));
    EXPECT_FALSE(f.remembered());
    // The write test file was partly written before the failure, and it must still be removed.
    EXPECT_FALSE(f.writeTestLeftBehind()); // half written, then removed
}

// An oversized client file is refused with a message. The state and settings keep the folder that
// was open before.
TEST(ChooseDataLocation, OverfullClientFileIsRefusedAndThePreviousFolderStays) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(2));
    ASSERT_FALSE(OpenDataLocation(f.state, f.data.path()));

    TempDir full;
    // Fifty-two records of 233 bytes make 12116 bytes, which the refusal names.
    full.write("DATA401.QVJ", records(52));
    f.ui.drives = {full.path()};
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::Returned);

    ASSERT_EQ(f.ui.log.size(), 2u);
    EXPECT_NE(f.ui.log[1].find("message:"), std::string::npos);
    EXPECT_NE(f.ui.log[1].find(full.file("DATA401.QVJ")), std::string::npos);
    EXPECT_NE(f.ui.log[1].find("12116"), std::string::npos); // its size in bytes
    EXPECT_EQ(f.state.DataPath, f.data.path());
    EXPECT_EQ(f.state.ClientFilePath, f.data.file("DATA401.QVJ"));
    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(trimBlanks(f.state.ClientRecords[1].get(Field::Name)), "Client 1");
    EXPECT_FALSE(f.remembered());
}

// Each errno from a failed read of the client file maps to a LocationFailure kind. The error keeps
// the errno and a description built from the file path and strerror.
TEST(OpenDataLocation, FailuresAreToldApartByKind) {
    struct Case {
        int err;
        LocationFailure kind;
    } cases[] = {
        {ENOENT, LocationFailure::CannotRead},    {ENOTDIR, LocationFailure::CannotRead},
        {EIO, LocationFailure::CannotRead},       {ENOMEDIUM, LocationFailure::CannotRead},
        {EACCES, LocationFailure::NoPermission},  {EPERM, LocationFailure::NoPermission},
        {EROFS, LocationFailure::WriteProtected}, {ENOSPC, LocationFailure::Other},
        {EMFILE, LocationFailure::Other},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.data.write("DATA401.QVJ", records(1));
        // With no count given, every read fails, so the first open of the client file is the one
        // that reports the error.
        f.fs.fail(Op::ReadRegular, c.err);
        const auto error = OpenDataLocation(f.state, f.data.path());
        ASSERT_TRUE(error) << c.err;
        EXPECT_EQ(error->kind, c.kind) << c.err;
        EXPECT_EQ(error->code, c.err);
        EXPECT_EQ(error->description,
                  "Cannot open " + f.data.path() + "/DATA401.QVJ: " + std::strerror(c.err));
        // Nothing of a location that did not load is adopted.
        EXPECT_EQ(f.state.DataPath, "");
        EXPECT_EQ(f.state.ClientFilePath, "");
        EXPECT_FALSE(f.state.RefreshNames);
    }
}

// A stray checkWriteTest file from an earlier run is deleted by a successful open.
TEST(OpenDataLocation, LeftoverWriteTestFileIsRemovedAndALinkThereLeadsNowhere) {
    Fixture f;
    f.data.write("DATA401.QVJ", "");
    f.data.write("checkWriteTest", "left by a crash");
    EXPECT_FALSE(OpenDataLocation(f.state, f.data.path()));
    EXPECT_FALSE(f.writeTestLeftBehind());

    // A link planted under the old fixed name, pointing outside the data folder.
    TempDir outside;
    // The link's target does not exist. Writing through the link would create it outside the data
    // folder.
    std::filesystem::create_symlink(outside.file("made-by-the-write-test"),
                                    f.data.file("checkWriteTest"));
    EXPECT_FALSE(OpenDataLocation(f.state, f.data.path()));
    // The write test must not follow the link, and the link itself is removed.
    EXPECT_FALSE(std::filesystem::exists(outside.file("made-by-the-write-test")));
    EXPECT_FALSE(f.writeTestLeftBehind());
}

// A remembered folder that is empty gets only the "not found" question. No new-file offer is made,
// and nothing is written into it.
TEST(ChooseDataLocation, ARememberedFolderWithoutClientFileIsNotGivenOne) {
    // An unmounted mount point is an empty folder under the remembered name.
    Fixture f;
    WriteINIFilePath(f.settings, f.data.path());
    f.ui.answers = {false};
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, true), ChooseResult::EndProgram);
    EXPECT_EQ(f.ui.log, std::vector<std::string>{notFound(f.data.path())});
    EXPECT_TRUE(std::filesystem::is_empty(f.data.path()));
}

// Declining the new-file question leads back to "not found" for that folder. A second No ends the
// program, with the folder left empty.
TEST(ChooseDataLocation, AChosenFolderGetsNoClientFileWithoutYes) {
    Fixture f;
    f.ui.drives = {f.data.path()};
    f.ui.answers = {false, false};
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::EndProgram);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"drive?", newFileQuestion(f.data.path()),
                                                  notFound(f.data.path())}));
    EXPECT_TRUE(std::filesystem::is_empty(f.data.path()));
    EXPECT_FALSE(f.remembered());
}

// A client file spelt in lower case is found and used under its own name.
TEST(ChooseDataLocation, ClientFileNamedInOtherLetterCaseIsUsedNotDuplicated) {
    Fixture f;
    f.data.write("data401.qvj", records(2));
    WriteINIFilePath(f.settings, f.data.path());
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, true), ChooseResult::Opened);
    EXPECT_TRUE(f.ui.log.empty());
    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(f.state.ClientFilePath, f.data.file("data401.qvj"));
    AddNonDeviantClient(f.state, "03/04/2026");
    // Adding a client appends one 233-byte record to the two already there, making 699 bytes in
    // the lower-case file. No upper-case copy is created.
    EXPECT_EQ(f.data.read("data401.qvj").size(), 3u * 233);
    EXPECT_FALSE(std::filesystem::exists(f.data.file("DATA401.QVJ")));
}

// A remembered path longer than 49 characters must be used in full, not cut short where its first
// 49 characters name another folder.
TEST(ChooseDataLocation, LongRememberedPathIsUsedWhole) {
    Fixture f;
    // The first 49 characters name a folder with a client file of its own; the whole path
    // names the real data folder, below it.
    const std::string shortDir = f.data.path() + "/" + std::string(48 - f.data.path().size(), 's');
    ASSERT_EQ(shortDir.size(), 49u);
    const std::string longDir = shortDir + "/USB-STICK-WITHOUT-LABEL";
    std::filesystem::create_directories(longDir);
    TempDir::writeFile(shortDir + "/DATA401.QVJ", records(1));
    TempDir::writeFile(longDir + "/DATA401.QVJ", records(3));
    WriteINIFilePath(f.settings, longDir);

    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, true), ChooseResult::Opened);
    EXPECT_TRUE(f.ui.log.empty());
    EXPECT_EQ(f.state.DataPath, longDir);
    EXPECT_EQ(f.state.ClientCount, 3);
    EXPECT_EQ(GetINIFilePath(f.settings), longDir);
}

// The settings file gets its own fake file system that fails every write with ENOSPC. The folder
// still opens, and a message explains that it was not remembered.
TEST(ChooseDataLocation, ALocationThatCannotBeRememberedIsUsedAndTheSupervisorTold) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(1));
    FakeFileSystem settingsFs;
    SettingsFile settings(f.program.file("qvoj.ini"), settingsFs);
    settingsFs.fail(Op::Write, ENOSPC);
    f.ui.drives = {f.data.path()};

    EXPECT_EQ(ChooseDataLocation(f.state, settings, f.ui, false), ChooseResult::Opened);
    EXPECT_EQ(f.state.DataPath, f.data.path());
    ASSERT_EQ(f.ui.log.size(), 2u);
    EXPECT_EQ(f.ui.log[1], "message:The data disk is open, but it could not be remembered for "
                           "the next start.\n\nError 28:Cannot write " +
                               f.program.file("qvoj.ini") + ": No space left on device");
    // Opening the file again through the fixture's settings shows that nothing was saved.
    EXPECT_FALSE(f.remembered());
}

// 433 bytes are one whole record plus 200 bytes of the second. The folder still opens, and a
// message names the incomplete last record.
TEST(ChooseDataLocation, AnIncompleteLastRecordIsToldOnceOpened) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(2).substr(0, 233 + 200));
    f.ui.drives = {f.data.path()};
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false), ChooseResult::Opened);
    ASSERT_EQ(f.ui.log.size(), 2u);
    EXPECT_NE(f.ui.log[1].find("message:The last client record of " + f.data.file("DATA401.QVJ") +
                               " is incomplete"),
              std::string::npos)
        << f.ui.log[1];
}

// A real read-only mount needs privileges, so the test is skipped where mounting fails.
TEST(ChooseDataLocation, AReadOnlyDiskIsReadAndOfferedAsWriteProtected) {
    Fixture f;
    const test::ReadOnlyMount disk({{"DATA401.QVJ", records(2)}});
    if (!disk.mounted())
        GTEST_SKIP() << "no privilege to mount a read-only disk here";
    f.ui.drives = {disk.path()};
    // Cancel on the write-protected prompt adopts the disk without remembering it, and its records
    // stay loaded.
    f.ui.answers = {false}; // Cancel: keep the disk as it is
    EXPECT_EQ(ChooseDataLocation(f.state, f.settings, f.ui, false),
              ChooseResult::AdoptedUnremembered);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"drive?", kWriteProtected}));
    EXPECT_EQ(f.state.DataPath, disk.path());
    EXPECT_EQ(f.state.ClientCount, 2); // its clients are there to be reported on
}

// The client file is replaced behind the loaded state. Adding a client then throws
// DataDiskChanged, and ReopenDataLocation reloads only after a Yes.
TEST(ReopenDataLocation, LoadsWhatIsNowOnTheDiskOnlyWhenAskedTo) {
    Fixture f;
    f.data.write("DATA401.QVJ", records(2));
    ASSERT_FALSE(OpenDataLocation(f.state, f.data.path()));
    // The new contents are written under another name and renamed over the client file, so the
    // file at that path is replaced as a whole.
    f.data.write("other", records(4));
    std::filesystem::rename(f.data.file("other"), f.data.file("DATA401.QVJ"));
    std::string refusal;
    try {
        AddNonDeviantClient(f.state, "03/04/2026");
    } catch (const DataDiskChanged& e) {
        refusal = e.what();
    }
    ASSERT_FALSE(refusal.empty());
    // The question shows the refusal text followed by the offer to open the disk again.
    const std::string question = "yesno:" + refusal + "\n\nOpen the data disk again?";

    f.ui.answers = {false};
    // No keeps the two records loaded before the change.
    EXPECT_EQ(ReopenDataLocation(f.state, f.settings, f.ui, refusal), ChooseResult::Returned);
    EXPECT_EQ(f.state.ClientCount, 2);

    f.ui.answers = {true};
    // Yes loads the four records now on disk. Both calls asked the same question once each.
    EXPECT_EQ(ReopenDataLocation(f.state, f.settings, f.ui, refusal), ChooseResult::Opened);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{question, question}));
    EXPECT_EQ(f.state.ClientCount, 4);
    AddNonDeviantClient(f.state, "03/04/2026"); // the reloaded file is the one known now
    // With the reloaded file accepted, the add succeeds and appends a fifth 233-byte record,
    // making 1165 bytes.
    EXPECT_EQ(f.data.read("DATA401.QVJ").size(), 5u * 233);
}

} // namespace
} // namespace qvoj
