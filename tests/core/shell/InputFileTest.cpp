// Every reader refuses, by name and before reading, an input file that is no regular file or
// is far larger than its format allows: a FIFO would block it for ever, a /dev/zero link or a
// huge sparse file would be read whole into memory.
#include "core/base/InputFile.h"

#include "core/clients/ClientFile.h"
#include "core/scoring/PrintRun.h"
#include "core/scoring/ScoringError.h"
#include "core/scoring/ScoringTables.h"
#include "core/shell/Settings.h"
#include "core/testing/InterruptedTest.h"
#include "core/testing/QuestionBankBuilder.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvoj {
namespace {

// Kinds of input that are no regular file, or one far too large; plant() makes each of them at a
// path.
enum class Odd { Fifo, Folder, DevZero, Sparse3GiB };

struct OddFile {
    Odd kind;
    // The fragment expected in the refusal from every reader except the client file and the
    // recovery file, which have wording of their own.
    const char* expected; // what the message says about it
};
// The sparse entry's number is 3LL << 30 = 3 × 1073741824 = 3221225472, the length plant() gives
// that file.
const OddFile kOddFiles[] = {
    {Odd::Fifo, "it is a FIFO, not a regular file"},
    {Odd::Folder, "it is a folder, not a regular file"},
    {Odd::DevZero, "it is a device, not a regular file"},
    {Odd::Sparse3GiB, "it is 3221225472 bytes long, more than the "},
};

void plant(Odd kind, const std::string& path) {
    switch (kind) {
    case Odd::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Odd::Folder:
        std::filesystem::create_directory(path);
        break;
    case Odd::DevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Odd::Sparse3GiB:
        // The braced temporary creates an empty file and closes it at the end of the statement;
        // truncate then extends it to 3 GiB without writing any data.
        std::ofstream{path};
        ASSERT_EQ(::truncate(path.c_str(), 3LL << 30), 0);
        break;
    }
}

// Returns the what() text of a std::exception thrown by the reader, or "(no error)" if it returns
// normally. That text holds no path, so a reader that accepts an odd file fails the checks below.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// alarm(60) delivers SIGALRM, whose default action ends the process, so a reader blocked on a FIFO
// stops the run instead of hanging it.
class InputFiles : public ::testing::Test {
protected:
    // A reader that waits on a FIFO ends the test run instead of hanging it.
    void SetUp() override { ::alarm(60); }
    // Cancels the pending alarm so it cannot fire during a later test.
    void TearDown() override { ::alarm(0); }
    test::TempDir dir;
};

TEST_F(InputFiles, EveryReaderRefusesAnOddFileByNameBeforeReadingIt) {
    // Each reader pairs the file name it expects with a call that reads a given path through it.
    struct Reader {
        const char* file;
        std::function<void(const std::string& path)> read;
    };
    const Reader readers[] = {
        {"QVORPT2.TXT",
         [](const std::string& path) { ReadProgramText(systemFileSystem(), path, "QVORPT2.TXT"); }},
        {"DATA401.QVJ",
         [](const std::string& path) {
             // The program folder does not exist; only the client file path set below is read.
             ProgramState state(ProgramPaths("/nonexistent"));
             state.ClientFilePath = path;
             LoadClientFile(state);
         }},
        {"qvoj.ini", [](const std::string& path) { SettingsFile(path).write("Path", "A", "b"); }},
        {"English.tsv", [](const std::string& path) { ReadQuestionSource(path); }},
        {"DATA401.QVJ.1",
         [](const std::string& path) {
             LoadInterruptedTest(ProgramState(ProgramPaths("/nonexistent")), path, {});
         }},
        {"REPORT.PRN",
         [](const std::string& path) {
             // The report reader finds its file from the program folder, so it is given the folder
             // that holds REPORT.PRN.
             ReadReportFile(ProgramState(ProgramPaths(std::filesystem::path(path).parent_path())));
         }},
    };
    // Six readers times four kinds gives 24 cases.
    for (const Reader& r : readers)
        for (const OddFile& odd : kOddFiles) {
            // Each kind gets its own subfolder, named 0 to 3 after its enum value. The readers'
            // file names differ, so they can share these folders.
            const std::string folder = dir.file(std::to_string(int(odd.kind)));
            std::filesystem::create_directories(folder);
            const std::string path = folder + "/" + r.file;
            SCOPED_TRACE(path);
            plant(odd.kind, path);
            // Every refusal must name the file it refused.
            const std::string message = errorOf([&] { r.read(path); });
            EXPECT_NE(message.find(path), std::string::npos) << message;
            // The client file and the recovery files keep their own refusals (a link too).
            const bool clientFile = std::string(r.file) == "DATA401.QVJ";
            const bool recoveryFile = std::string(r.file) == "DATA401.QVJ.1";
            // For the client file, the sparse case is checked for a record count and a limit, and
            // every other kind for "is not a plain file". The recovery file says "link" for the
            // /dev/zero symlink and puts FIFOs under "device or a pipe".
            const std::string expected =
                clientFile     ? (odd.kind == Odd::Sparse3GiB
                                      ? "3221225472 bytes long, which is 13825002 client records; it "
                                        "can hold at most 51"
                                      : "is not a plain file")
                : recoveryFile ? (odd.kind == Odd::Sparse3GiB
                                      ? "it is 3221225472 bytes long, longer than any recovery file"
                                  : odd.kind == Odd::Folder  ? "it is a folder, not a plain file"
                                  : odd.kind == Odd::DevZero ? "it is a link, not a plain file"
                                                             : "it is a device or a pipe, not a "
                                                               "plain file")
                               : odd.expected;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
}

// A FIFO where the settings file should be gives the same default FilePath, "a:", as a missing
// file, rather than an error or a hang.
TEST_F(InputFiles, ASettingsFileThatIsNoFileReadsAsNoSettings) {
    plant(Odd::Fifo, dir.file("qvoj.ini"));
    EXPECT_EQ(GetINIFilePath(SettingsFile(dir.file("qvoj.ini"))), "a:");
}

// The limit is inclusive: exactly kMaxTextFileBytes is read in full through a symlink, and one
// byte more throws ScoringError.
TEST_F(InputFiles, LinksToRegularFilesAndFilesUpToTheLimitAreRead) {
    dir.write("t.txt", std::string(kMaxTextFileBytes, 'x'));
    std::filesystem::create_symlink(dir.file("t.txt"), dir.file("link.txt"));
    EXPECT_EQ(ReadProgramText(systemFileSystem(), dir.file("link.txt"), "T").size(),
              kMaxTextFileBytes);
    // A missing file has no size, so it gives nullopt rather than an error.
    EXPECT_EQ(InputFileSize(dir.file("missing")), std::nullopt);
    // The file is rewritten behind the same link, so the second read sees a target one byte over
    // the limit.
    dir.write("t.txt", std::string(kMaxTextFileBytes + 1, 'x'));
    EXPECT_THROW(ReadProgramText(systemFileSystem(), dir.file("link.txt"), "T"), ScoringError);
}

} // namespace
} // namespace qvoj
