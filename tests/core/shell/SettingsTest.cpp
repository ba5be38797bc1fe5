/*
 * Exercises SettingsFile, an INI file read on each call and rewritten through the file system
 * given to it. Reads ignore case and blanks around names and "=", accept a byte-order mark and LF,
 * CR LF or lone CR line ends, and give defaults when the file is missing or unreadable. A write
 * changes only its own line and keeps the file's line ends. It reads, takes qvoj.ini.lock, reads
 * again, and writes a temporary file that is synced and renamed over the old one. FakeFileSystem
 * fails chosen operations and logs each call.
 */
#include "core/shell/Settings.h"

#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qvoj {
namespace {

using test::FakeFileSystem;
using test::TempDir;

// The defaults: FilePath "a:", SndPath "c:", NumLock and PrintDOS true, and no SystemDB value at
// all.
TEST(Settings, MissingFileGivesEveryDefault) {
    TempDir dir;
    SettingsFile s(dir.file("qvoj.ini"));
    EXPECT_EQ(GetINIFilePath(s), "a:");
    EXPECT_EQ(GetINISndPath(s), "c:");
    EXPECT_TRUE(ReadNumLock(s));
    EXPECT_TRUE(ReadPrintDOS(s));
    EXPECT_FALSE(s.value("Options", "SystemDB"));
}

// A read that fails with EIO counts as no file: the FilePath and PrintDOS the file holds are
// ignored.
TEST(Settings, UnreadableFileGivesDefaults) {
    TempDir dir;
    dir.write("qvoj.ini", "[Path]\nFilePath=/data\n[Settings]\nPrintDOS=False\n");
    FakeFileSystem fs;
    fs.fail(FakeFileSystem::Op::ReadAll, EIO);
    SettingsFile s(dir.file("qvoj.ini"), fs);
    EXPECT_EQ(GetINIFilePath(s), "a:");
    EXPECT_TRUE(ReadPrintDOS(s));
}

// Other rules the cases check: values are trimmed but not shortened, the first of two equal keys
// wins, a key before any section belongs to none, and a commented line is no key.
TEST(Settings, TextValuesAreReadWholeAndTrimmed) {
    const std::string x48(48, 'x');
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string file;
        std::string expected;
    } cases[] = {
        {"[Path]\nFilePath=/mnt/usb\n", "/mnt/usb"},
        {"[Path]\nFilePath=\n", ""}, // present but empty: empty, not the default
        {"[Path]\nFilePath=   /mnt/usb   \n", "/mnt/usb"},
        {"[Path]\nFilePath = /mnt/usb\n", "/mnt/usb"},
        {"[path]\nfilepath=/mnt/usb\n", "/mnt/usb"},               // names ignore case
        {"[Path]\r\nFilePath=/mnt/usb\r\n", "/mnt/usb"},           // CR LF lines
        {"[Path]\rFilePath=/mnt/usb\r", "/mnt/usb"},               // CR lines
        {"[Path]\r\nSndPath=/x\rFilePath=/mnt/usb\n", "/mnt/usb"}, // mixed
        {bom + "[Path]\nFilePath=/mnt/usb\n", "/mnt/usb"},         // a byte-order mark
        {"[Path]\nFilePath=" + x48 + "yz\n", x48 + "yz"},          // no 49-character limit
        {"[Path]\nFilePath=" + x48 + " tail \n", x48 + " tail"},
        {"[Other]\nFilePath=/mnt/usb\n", "a:"}, // another section's key
        {"FilePath=/mnt/usb\n[Path]\n", "a:"},  // a key before any section
        {"[Path]\nFilePath=/first\nFilePath=/second\n", "/first"},
        {"[Path]\n;FilePath=/commented\n", "a:"},
    };
    // Each case gets a new folder, so no case reads another case's file.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("qvoj.ini", c.file);
        SettingsFile s(dir.file("qvoj.ini"));
        EXPECT_EQ(GetINIFilePath(s), c.expected) << c.file;
    }
}

// The value is trimmed and must then begin with "Tru" in exactly that case. "Tr" is too short,
// "true" and "TRUE" fail, and a missing key keeps the default, true.
TEST(Settings, FlagIsTrueExactlyWhenItBeginsWithTru) {
    struct Case {
        std::string line;
        bool expected;
    } cases[] = {
        {"NumLock=True", true},  {"NumLock=Truth", true}, {"NumLock= True ", true},
        {"NumLock=true", false}, {"NumLock=TRUE", false}, {"NumLock=False", false},
        {"NumLock=1", false},    {"NumLock=", false},     {"NumLock=Tr", false},
        {"Other=False", true}, // NumLock missing: default
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("qvoj.ini", "[Settings]\n" + c.line + "\n");
        SettingsFile s(dir.file("qvoj.ini"));
        EXPECT_EQ(ReadNumLock(s), c.expected) << c.line;
    }
}

// Each new section is appended in the order it is first written, and each key goes at the end of
// its section, all with LF line ends.
TEST(Settings, FirstWriteCreatesTheFile) {
    TempDir dir;
    SettingsFile s(dir.file("qvoj.ini"));
    WriteSystemDB(s, "/opt/qvoj/vrnwkg.mda");
    WriteINIFilePath(s, "/mnt/usb");
    SavePrintDOS(s, false);
    SaveNumLock(s, true);
    EXPECT_EQ(dir.read("qvoj.ini"), "[Options]\nSystemDB=/opt/qvoj/vrnwkg.mda\n"
                                    "[Path]\nFilePath=/mnt/usb\n"
                                    "[Settings]\nPrintDOS=False\nNumLock=True\n");
    EXPECT_EQ(GetINIFilePath(s), "/mnt/usb");
    EXPECT_FALSE(ReadPrintDOS(s));
    EXPECT_TRUE(ReadNumLock(s));
}

// A hand-written file with a comment, blank lines, blanks in a value, an unknown section and a
// line with no "=", all kept as they are.
TEST(Settings, ChangingOneKeyLeavesEveryOtherLineAsItWas) {
    TempDir dir;
    const std::string before = "; written by hand\r\n"
                               "[Path]\r\n"
                               "SndPath = /snd \r\n"
                               "FilePath=/old\r\n"
                               "\r\n"
                               "[Settings]\r\n"
                               "PrintDOS=True\r\n"
                               "\r\n"
                               "[Mine]\r\n"
                               "junk line\r\n";
    dir.write("qvoj.ini", before);
    SettingsFile s(dir.file("qvoj.ini"));

    WriteINIFilePath(s, "/new");
    std::string expected = before;
    // 13 is the length of "FilePath=/old", so only the value changes; CR LF ends and the blanks
    // around "/snd" remain.
    expected.replace(expected.find("FilePath=/old"), 13, "FilePath=/new");
    EXPECT_EQ(dir.read("qvoj.ini"), expected);

    // A new key goes to the end of its section, before the blank line that ends it.
    SaveNumLock(s, false);
    // 15 is the length of "PrintDOS=True\r\n", so the new key lands right after it, before the
    // blank line, and takes the file's CR LF.
    expected.replace(expected.find("PrintDOS=True\r\n") + 15, 0, "NumLock=False\r\n");
    EXPECT_EQ(dir.read("qvoj.ini"), expected);

    EXPECT_EQ(GetINISndPath(s), "/snd");
}

// A failed write throws FileError and leaves the old bytes. The only other entry left in the
// folder is the lock file, which stays after writes.
TEST(Settings, FailedWriteLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string before = "[Path]\nFilePath=/old\n";
    dir.write("qvoj.ini", before);
    FakeFileSystem fs;
    SettingsFile s(dir.file("qvoj.ini"), fs);

    fs.fail(FakeFileSystem::Op::Write, ENOSPC);
    EXPECT_THROW(WriteINIFilePath(s, "/new"), FileError);
    EXPECT_EQ(dir.read("qvoj.ini"), before);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"qvoj.ini", "qvoj.ini.lock"})); // no temporary file

    // A file that exists but cannot be read is not rewritten: its other keys would be lost.
    fs.clearFailures();
    // An existing file that cannot be read is refused a rewrite instead of being replaced by one
    // holding only the new key.
    fs.fail(FakeFileSystem::Op::ReadAll, EIO);
    EXPECT_THROW(WriteINIFilePath(s, "/new"), FileError);
    EXPECT_EQ(dir.read("qvoj.ini"), before);
}

// A new section appended to a file with lone CR ends uses CR too, and the byte-order mark stays at
// the front.
TEST(Settings, RewriteKeepsTheByteOrderMarkAndLoneCrLineEnds) {
    TempDir dir;
    dir.write("qvoj.ini", "\xEF\xBB\xBF[Path]\rFilePath=/old\r");
    SettingsFile s(dir.file("qvoj.ini"));
    SaveNumLock(s, false);
    EXPECT_EQ(dir.read("qvoj.ini"),
              "\xEF\xBB\xBF[Path]\rFilePath=/old\r[Settings]\rNumLock=False\r");
    EXPECT_EQ(GetINIFilePath(s), "/old");
}

// Status, Info and CopyAccess calls are dropped, leaving the order of steps. The contents are
// synced before the rename replaces the file, and the folder is synced after it so the rename
// itself reaches the disk.
TEST(Settings, AWriteReadsUnderTheLockAndIsOnTheDiskBeforeItReturns) {
    TempDir dir;
    FakeFileSystem fs;
    SettingsFile s(dir.file("qvoj.ini"), fs);
    WriteINIFilePath(s, "/mnt/usb");
    using Op = FakeFileSystem::Op;
    std::vector<Op> steps;
    for (const auto& c : fs.log())
        if (c.op != Op::Status && c.op != Op::Info && c.op != Op::CopyAccess)
            steps.push_back(c.op);
    // Read once to see whether the key changes at all, then again under the lock.
    EXPECT_EQ(steps, (std::vector<Op>{Op::ReadAll, Op::Lock, Op::ReadAll, Op::CreateUnique,
                                      Op::Write, Op::Sync, Op::Close, Op::Rename, Op::SyncFolder}));
}

// A value equal to the stored one, with blanks around "=" not counted, takes no lock and writes
// nothing; a real change then renames exactly once.
TEST(Settings, AWriteThatChangesNothingWritesNothingAndTakesNoLock) {
    TempDir dir;
    dir.write("qvoj.ini", "[Path]\r\nFilePath = /mnt/usb\r\n[Settings]\r\nPrintDOS=True\r\n");
    FakeFileSystem fs;
    SettingsFile s(dir.file("qvoj.ini"), fs);
    WriteINIFilePath(s, "/mnt/usb"); // the blanks around "=" are the reader's, not the value's
    SavePrintDOS(s, true);
    using Op = FakeFileSystem::Op;
    for (Op op : {Op::Lock, Op::CreateUnique, Op::Write, Op::Sync, Op::Rename, Op::SyncFolder})
        EXPECT_EQ(fs.calls(op), 0);
    SavePrintDOS(s, false);
    EXPECT_EQ(fs.calls(Op::Rename), 1);
    EXPECT_FALSE(ReadPrintDOS(s));
}

// The fake refuses the lock with EWOULDBLOCK the given number of times. Without an onBusy callback
// the write throws LockBusy, which names the lock file, its holder and how long it waited.
TEST(Settings, AHeldLockIsWaitedForAsLongAsTheUserWants) {
    TempDir dir;
    FakeFileSystem fs;
    SettingsFile s(dir.file("qvoj.ini"), fs);
    using Op = FakeFileSystem::Op;

    // Without anyone to ask, the write gives up, naming the lock and its holder.
    fs.fail(Op::Lock, EWOULDBLOCK, 1);
    try {
        SavePrintDOS(s, false);
        ADD_FAILURE() << "written while the lock was held";
    } catch (const LockBusy& e) {
        EXPECT_EQ(e.path(), dir.file("qvoj.ini.lock"));
        EXPECT_EQ(e.holder(), "qvoj, process 4242");
        EXPECT_NE(std::string(e.what()).find("qvoj, process 4242 has held it for more than 3 "
                                             "seconds"),
                  std::string::npos)
            << e.what();
    }
    // The refused write made no file at all.
    EXPECT_FALSE(s.exists());

    // Asked: Retry twice, then the holder lets go.
    int asked = 0;
    // The callback returns true, meaning retry, on its first two calls. With two refusals, the
    // third lock attempt succeeds and the write goes through.
    s.onBusy([&](const LockBusy&) { return ++asked <= 2; });
    fs.fail(Op::Lock, EWOULDBLOCK, 2);
    SavePrintDOS(s, false);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(ReadPrintDOS(s));

    // Cancel: given up, the file as it was.
    asked = 0;
    // Returning false gives up: LockBusy is thrown after one ask, and PrintDOS keeps the False
    // written before.
    s.onBusy([&](const LockBusy&) {
        ++asked;
        return false;
    });
    fs.fail(Op::Lock, EWOULDBLOCK, 1);
    EXPECT_THROW(SavePrintDOS(s, true), LockBusy);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(ReadPrintDOS(s));
}

// A child process and the parent each add 40 keys of their own to one file at the same time.
// Because each read-modify-write runs under the lock, all 80 keys and the earlier FilePath must
// survive. The child ends with _exit, returning 1 on any exception, so it never runs the parent's
// test teardown.
TEST(Settings, WritersInTwoProcessesTakeTurnsAndLoseNothing) {
    TempDir dir;
    SettingsFile s(dir.file("qvoj.ini"));
    WriteINIFilePath(s, "/mnt/usb");
    constexpr int kSaves = 40;
    const auto saveMany = [&](const std::string& who) {
        for (int i = 0; i < kSaves; ++i)
            s.write("Test", who + std::to_string(i), "1");
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            saveMany("child");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    saveMany("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Counts the keys, from either writer, that are missing from the final file.
    int lost = 0;
    for (const char* who : {"child", "parent"})
        for (int i = 0; i < kSaves; ++i)
            lost += !s.value("Test", who + std::to_string(i)).has_value();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(GetINIFilePath(s), "/mnt/usb");
}

// A value with a line break would put new lines, here a whole section, into the file, so it is
// refused with invalid_argument and the file keeps its old bytes.
TEST(Settings, ValueWithALineBreakIsRefused) {
    TempDir dir;
    dir.write("qvoj.ini", "[Path]\nFilePath=/old\n");
    SettingsFile s(dir.file("qvoj.ini"));
    EXPECT_THROW(WriteINIFilePath(s, "/x\n[Settings]\nPrintDOS=False"), std::invalid_argument);
    EXPECT_EQ(dir.read("qvoj.ini"), "[Path]\nFilePath=/old\n");
}

} // namespace
} // namespace qvoj
