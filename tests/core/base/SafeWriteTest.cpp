#include "core/base/SafeWrite.h"

#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

} // namespace
} // namespace qvoj
