/*
 * Implements the file interface over POSIX calls. Each operation opens its own descriptor inside
 * an Fd guard, so any early exit through fail still closes it, and each failing call becomes a
 * FileError built by failedFileOperation. Reads go through readFd until end of file and positioned
 * writes through writeFully; both retry calls interrupted by a signal. writeAt saves the bytes it
 * is about to overwrite, and when the write or the sync fails it writes them back and truncates to
 * the old length before throwing. systemFileSystem hands out one shared SystemFileSystem.
 */
#include "core/shell/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvoj {

FileError::FileError(int code, std::string path, const std::string& message)
    : std::runtime_error(message), code_(code), path_(std::move(path)) {}

FileError failedFileOperation(const std::string& what, const std::string& path, int err) {
    // With what "Cannot open" and path "/d/x", the message is "Cannot open /d/x: " followed by the
    // system's text for err.
    return FileError(err, path, what + " " + path + ": " + std::strerror(err));
}

namespace {

// Marked noreturn because it always throws, so callers can write "if (...) fail(...)" and go on as
// if the check passed.
[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
    throw failedFileOperation(what, path, err);
}

// Sole owner of one descriptor; a negative value means none is held. Copying is deleted so the
// descriptor is closed exactly once.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closing can report a delayed write error; a write is only done when close says so.
    int close() {
        const int rc = ::close(fd_);
        // Set to -1 even when close fails, so the destructor never closes a number the system may
        // already have reused.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Appends 64 KiB chunks until read returns 0. An interrupted read is retried, and any other error
// throws with the path.
std::string readFd(int fd, const std::string& path) {
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read", path, errno);
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// Advances past partial writes until all bytes are written. It returns false with errno still
// holding the failing call's error, which lets the caller build its own message. A size of 0
// writes nothing and returns true.
bool writeFully(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

class SystemFileSystem final : public FileSystem {
public:
    bool exists(const std::string& path) const override {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }

    std::string readAll(const std::string& path) const override {
        Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0)
            fail("Cannot open", path, errno);
        return readFd(fd.get(), path);
    }

    std::string readOrCreate(const std::string& path) override {
        // O_CREAT with mode 0666, which the process umask narrows. The explicit close below lets a
        // close error surface as FileError.
        Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (fd.get() < 0)
            fail("Cannot open", path, errno);
        std::string out = readFd(fd.get(), path);
        if (fd.close() != 0)
            fail("Cannot close", path, errno);
        return out;
    }

    void writeAt(const std::string& path, std::uint64_t offset, const std::string& bytes) override {
        Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (fd.get() < 0)
            fail("Cannot open", path, errno);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            fail("Cannot examine", path, errno);
        // The length the file is truncated back to if the write fails.
        const auto oldSize = static_cast<std::uint64_t>(st.st_size);
        // Keep what the write may overwrite, so a failure can put it back.
        std::string old;
        if (offset < oldSize) {
            // With a file of 100 bytes, offset 90 and 20 new bytes, min(20, 10) saves 10 bytes.
            // The write extends the file to 110, and a failure truncates it back to 100. With an
            // offset at or past the end, nothing is saved.
            old.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), oldSize - offset)));
            const ssize_t n = ::pread(fd.get(), old.data(), old.size(), static_cast<off_t>(offset));
            if (n < 0)
                fail("Cannot read", path, errno);
            old.resize(static_cast<std::size_t>(n));
        }
        // fsync makes a lost write show up here and not later. A failure in either call takes the
        // restore path.
        if (!writeFully(fd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset)) ||
            ::fsync(fd.get()) != 0) {
            // Captured before the restore calls below can overwrite errno.
            const int err = errno;
            writeFully(fd.get(), old.data(), old.size(), static_cast<off_t>(offset));
            if (::ftruncate(fd.get(), static_cast<off_t>(oldSize)) != 0) {
                // Nothing more can be done; the error below is what the user needs to see.
            }
            fail("Cannot write", path, err);
        }
        if (fd.close() != 0)
            fail("Cannot write", path, errno);
    }

    void writeFile(const std::string& path, const std::string& bytes) override {
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (fd.get() < 0)
            fail("Cannot create", path, errno);
        if (!writeFully(fd.get(), bytes.data(), bytes.size(), 0))
            fail("Cannot write", path, errno);
        if (fd.close() != 0)
            fail("Cannot write", path, errno);
    }

    void appendFile(const std::string& path, const std::string& bytes) override {
        // With O_APPEND each write lands at the file's current end, so no offset is tracked.
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
        if (fd.get() < 0)
            fail("Cannot open", path, errno);
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd.get(), p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("Cannot write", path, errno);
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        if (fd.close() != 0)
            fail("Cannot write", path, errno);
    }

    void removeFile(const std::string& path) override {
        if (::unlink(path.c_str()) != 0)
            fail("Cannot delete", path, errno);
    }

    void renameFile(const std::string& from, const std::string& to) override {
        // The what text carries from, so the message reads "Cannot rename <from> to <to>: ...".
        if (::rename(from.c_str(), to.c_str()) != 0)
            fail("Cannot rename " + from + " to", to, errno);
    }
};

} // namespace

FileSystem& systemFileSystem() {
    // A function-local static, created on the first call with initialisation the language makes
    // thread-safe; every call returns the same object.
    static SystemFileSystem fs;
    return fs;
}

} // namespace qvoj
