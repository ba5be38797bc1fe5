#include "core/base/SafeWrite.h"

#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qvoj {
namespace {

using test::FakeFileSystem;
using test::TempDir;
namespace fs = std::filesystem;

TEST(ReplaceFile, ALinkUnderTheNameIsReplacedNotFollowed) {
    TempDir dir, outside;
    outside.write("victim", "keep me");
    fs::create_symlink(outside.file("victim"), dir.file("REPORT.PRN"));
    ReplaceFile(systemFileSystem(), dir.file("REPORT.PRN"), "report");
    EXPECT_EQ(outside.read("victim"), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir.file("REPORT.PRN")));
    EXPECT_EQ(dir.read("REPORT.PRN"), "report");
}

TEST(ReplaceFile, TwoSavesAtOnceNeverWriteIntoEachOther) {
    // A second save of the same file runs whole while the first is half way through writing
    // (two report runs at once): each has its own temporary file, so the file ends up as one
    // of them, whole, and both succeed.
    TempDir dir;
    FakeFileSystem files;
    const std::string first(20000, '1'), second(15000, '2');
    bool once = false;
    files.before(FakeFileSystem::Op::Sync, [&] {
        if (!std::exchange(once, true))
            ReplaceFile(files, dir.file("REPORT.PRN"), second);
    });
    ReplaceFile(files, dir.file("REPORT.PRN"), first);
    EXPECT_TRUE(dir.read("REPORT.PRN") == first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

// Reads what arrives at the read end of a pipe until the writer closes it.
std::string drain(int fd) {
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return got;
}

TEST(WriteToTarget, APipeOrALinkTheUserNamedGetsTheBytesAndStaysWhatItWas) {
    TempDir dir, outside;

    // A link to a file elsewhere: the file gets the report, the link stays a link.
    outside.write("kept", "an older, longer report");
    fs::create_symlink(outside.file("kept"), dir.file("link"));
    WriteToTarget(systemFileSystem(), dir.file("link"), "report");
    EXPECT_TRUE(fs::is_symlink(dir.file("link")));
    EXPECT_EQ(outside.read("kept"), "report");

    // A named pipe: the reader at its other end gets the report.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = drain(::open(dir.file("fifo").c_str(), O_RDONLY)); });
    WriteToTarget(systemFileSystem(), dir.file("fifo"), "report");
    reader.join();
    EXPECT_EQ(got, "report");
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));

    // A descriptor name such as /proc/self/fd/N (as /dev/stdout is).
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const std::string fdName = "/proc/self/fd/" + std::to_string(pipe[1]);
    WriteToTarget(systemFileSystem(), fdName, "report");
    ::close(pipe[1]);
    EXPECT_EQ(drain(pipe[0]), "report");

    // A link that leads nowhere is not made to lead somewhere.
    fs::create_symlink(outside.file("not-there"), dir.file("dangling"));
    EXPECT_THROW(WriteToTarget(systemFileSystem(), dir.file("dangling"), "report"), FileError);
    EXPECT_FALSE(fs::exists(outside.file("not-there")));
}

TEST(WriteToTarget, APlainFileIsReplacedWholeOnlyOnceComplete) {
    TempDir dir;
    dir.write("out.prn", "an older, longer report");
    FakeFileSystem files;
    files.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
    EXPECT_THROW(WriteToTarget(files, dir.file("out.prn"), "report"), FileError);
    EXPECT_EQ(dir.read("out.prn"), "an older, longer report");
    WriteToTarget(files, dir.file("out.prn"), "report");
    EXPECT_EQ(dir.read("out.prn"), "report");
    EXPECT_EQ(files.calls(FakeFileSystem::Op::Rename), 1);
}

TEST(ReplaceFile, AReaderOfTheOldVersionReadsItWholeWhileItIsReplaced) {
    // The old version's bytes are erased once it is replaced, but not from under a process
    // that opened it before (qvoj-report loading the client file while the program saves).
    TempDir dir;
    dir.write("DATA401.QVJ", "Ann Lee Smith, the old version");
    const int reader = ::open(dir.file("DATA401.QVJ").c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ReplaceFile(systemFileSystem(), dir.file("DATA401.QVJ"), "the new version");
    std::string got(64, '\0');
    got.resize(std::size_t(::read(reader, got.data(), got.size())));
    ::close(reader);
    EXPECT_EQ(got, "Ann Lee Smith, the old version");
    EXPECT_EQ(dir.read("DATA401.QVJ"), "the new version");
}

TEST(EraseFile, ALinkOrAPipeIsOnlyRemovedNeverWhatItLeadsTo) {
    TempDir dir, outside;
    outside.write("victim", "keep me");
    fs::create_symlink(outside.file("victim"), dir.file("link"));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0); // never opened: nothing waits
    for (const char* name : {"link", "pipe"}) {
        EraseFile(systemFileSystem(), dir.file(name));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file(name)))) << name;
    }
    EXPECT_EQ(outside.read("victim"), "keep me");
}

TEST(RemoveLeftoverTemporaries, OnlyTheProgramsOwnNamingOfItsUsersPlainFiles) {
    TempDir dir, outside;
    const std::vector<std::string> leftovers = {"DATA401.QVJ.a1B2c3", "DATA401.QVJ.ZZZZZZ",
                                                "checkWriteTest.000000"};
    for (const std::string& name : leftovers)
        dir.write(name, "Ann Lee Smith");
    const std::vector<std::string> kept = {
        "DATA401.QVJ",         // the file itself
        "DATA401.QVJ.bak",     // not six letters or digits
        "DATA401.QVJ.a1B2c3d", // seven
        "DATA401.QVJ.a1-2c3",  // not only letters and digits
        "data401.qvj.a1B2c3",  // another name (the case counts: it was not saved so)
        "XDATA401.QVJ.a1B2c3", // another name
        "notes.txt",
        "DATA401.QVJ.link01", // a link, below
        "DATA401.QVJ.other1", // another user's, below
        "DATA401.QVJ.fold01", // a folder, below
    };
    for (const std::string& name : kept)
        if (name.find("link") == std::string::npos && name.find("fold") == std::string::npos)
            dir.write(name, "the supervisor's own");
    outside.write("victim", "keep me");
    fs::create_symlink(outside.file("victim"), dir.file("DATA401.QVJ.link01"));
    ASSERT_EQ(::chown(dir.file("DATA401.QVJ.other1").c_str(), 4321, 4321), 0);
    fs::create_directory(dir.file("DATA401.QVJ.fold01"));
    // A second name of the client file itself (a save stopped between naming the old version
    // and its rename leaves one): the name goes, the file stays as it is.
    fs::create_hard_link(dir.file("DATA401.QVJ"), dir.file("DATA401.QVJ.hard01"));

    EXPECT_EQ(RemoveLeftoverTemporaries(systemFileSystem(), dir.path(),
                                        {"DATA401.QVJ", "checkWriteTest"}),
              int(leftovers.size()) + 1);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>(kept.begin(), kept.end()));
    EXPECT_EQ(outside.read("victim"), "keep me");
    EXPECT_EQ(dir.read("DATA401.QVJ"), "the supervisor's own");
}

} // namespace
} // namespace qvoj
