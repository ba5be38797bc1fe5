// The steps of the file system the saves are made of that the system itself must get right:
// a lock held by another process is waited for only so long, and names its holder; an old
// version is erased only when nothing still reads it; a file is written in place only when it
// is a plain file.
#include "core/base/FileSystem.h"

#include "support/TempDir.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvoj {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(FileSystemLock, AHeldLockIsWaitedForOnlySoLongAndItsHolderIsNamed) {
    TempDir dir;
    const std::string path = dir.file("qvoj.ini.lock");
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) { // another program holding the lock until told to let go
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    const auto start = std::chrono::steady_clock::now();
    try {
        systemFileSystem().lock(path, std::chrono::milliseconds(300));
        ADD_FAILURE() << "the lock was taken while held";
    } catch (const LockBusy& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_NE(e.holder().find("process " + std::to_string(holder)), std::string::npos)
            << e.holder();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    (void)!::write(release[1], &c, 1);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_TRUE(systemFileSystem().lock(path, std::chrono::milliseconds(300)).isOpen());
}

// The bytes of an open file, by its descriptor (its name may be gone).
std::string bytesOf(const OpenFile& f) {
    std::string out(64, '\0');
    const ssize_t n = ::pread(f.fd(), out.data(), out.size(), 0);
    out.resize(n > 0 ? std::size_t(n) : 0);
    return out;
}

TEST(FileSystemErase, OnlyAFileNoNameAndNoOtherReaderHoldsIsErased) {
    FileSystem& files = systemFileSystem();
    TempDir dir;
    dir.write("old", "Ann Lee Smith");

    OpenFile old = files.openInPlace(dir.file("old"));
    EXPECT_FALSE(files.erase(old, 0)); // its name still leads to it
    EXPECT_EQ(dir.read("old"), "Ann Lee Smith");

    // A reader that opened it before it lost its name reads it whole.
    OpenFile reader(::open(dir.file("old").c_str(), O_RDONLY), dir.file("old"));
    fs::remove(dir.file("old"));
    EXPECT_FALSE(files.erase(old, 0));
    EXPECT_EQ(bytesOf(reader), "Ann Lee Smith");

    reader = OpenFile();
    EXPECT_TRUE(files.erase(old, 0));
    EXPECT_EQ(bytesOf(old), std::string(13, '\0'));
}

TEST(FileSystemInPlace, OnlyAPlainFileIsOpenedAndNothingIsEmptied) {
    FileSystem& files = systemFileSystem();
    TempDir dir;
    dir.write("file", "0123456789");
    {
        OpenFile f = files.openInPlace(dir.file("file"));
        files.writeAt(f, 3, "abc");
        files.close(f);
    }
    EXPECT_EQ(dir.read("file"), "012abc6789");

    fs::create_symlink(dir.file("file"), dir.file("link"));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    for (const char* name : {"link", "pipe", "folder"})
        EXPECT_THROW(files.openInPlace(dir.file(name)), FileError) << name;
    EXPECT_EQ(dir.read("file"), "012abc6789");
}

} // namespace
} // namespace qvoj
