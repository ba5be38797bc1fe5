#include "core/base/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qvoj {

FileError::FileError(int code, std::string path, const std::string& message)
    : std::runtime_error(message), code_(code), path_(std::move(path)) {}

FileError failedFileOperation(const std::string& what, const std::string& path, int err) {
    return FileError(err, path, what + " " + path + ": " + std::strerror(err));
}

NotRegularFileError::NotRegularFileError(const std::string& path)
    : FileError(0, path,
                path + " is not a plain file (it is a link, a folder, a device or a pipe)") {}

OpenFile::~OpenFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

OpenFile& OpenFile::operator=(OpenFile&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = o.release();
        path_ = std::move(o.path_);
    }
    return *this;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
    throw failedFileOperation(what, path, err);
}

FileInfo infoOf(const struct stat& st) {
    FileInfo i;
    if (S_ISREG(st.st_mode))
        i.type = FileInfo::Type::Regular;
    else if (S_ISDIR(st.st_mode))
        i.type = FileInfo::Type::Directory;
    else if (S_ISLNK(st.st_mode))
        i.type = FileInfo::Type::SymbolicLink;
    else
        i.type = FileInfo::Type::Other;
    i.device = st.st_dev;
    i.inode = st.st_ino;
    i.size = static_cast<std::uint64_t>(st.st_size);
    i.mode = st.st_mode & 07777;
    i.owner = st.st_uid;
    i.group = st.st_gid;
    return i;
}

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

class SystemFileSystem final : public FileSystem {
public:
    std::optional<FileInfo> status(const std::string& path) const override {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return std::nullopt;
            fail("Cannot examine", path, errno);
        }
        return infoOf(st);
    }

    std::vector<std::string> listFolder(const std::string& folder) const override {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            fail("Cannot list", folder, errno);
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        const int err = errno;
        ::closedir(dir);
        if (err != 0)
            fail("Cannot list", folder, err);
        return names;
    }

    std::string readAll(const std::string& path) const override {
        OpenFile f(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
        if (!f.isOpen())
            fail("Cannot open", path, errno);
        return readFd(f.fd(), path);
    }

    FileContents readRegular(const std::string& path) const override {
        // Non-blocking, so a pipe planted under the name cannot hold the open; the type is
        // then checked on what was opened, not on the name, which could change in between.
        OpenFile f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
                   path);
        if (!f.isOpen()) {
            if (errno == ELOOP)
                throw NotRegularFileError(path);
            fail("Cannot open", path, errno);
        }
        FileContents c;
        c.info = info(f);
        if (c.info.type != FileInfo::Type::Regular)
            throw NotRegularFileError(path);
        c.bytes = readFd(f.fd(), path);
        return c;
    }

    OpenFile createUnique(const std::string& folder, const std::string& prefix) override {
        std::string name = folder + "/" + prefix + "XXXXXX";
        // mkostemp creates with O_EXCL (never through a link) and mode 0600 less the umask.
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            fail("Cannot create a file in", folder, errno);
        return OpenFile(fd, name);
    }

    OpenFile createNew(const std::string& path) override {
        OpenFile f(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600),
                   path);
        if (!f.isOpen())
            fail("Cannot create", path, errno);
        return f;
    }

    OpenFile openForWriting(const std::string& path) override {
        // A pipe nobody reads would hold a plain open for ever: the open does not wait, and is
        // tried again for a few seconds, for a reader that is just starting (a script's
        // other end). Once it is open the writes may wait, for a reader that is there.
        constexpr int kReaderWaitSteps = 250; // of 20 ms: five seconds
        OpenFile f;
        for (int step = 0;; ++step) {
            f = OpenFile(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), path);
            if (f.isOpen() || errno != ENXIO || step == kReaderWaitSteps)
                break;
            ::usleep(20 * 1000);
        }
        if (!f.isOpen()) {
            if (errno == ENXIO)
                throw FileError(ENXIO, path,
                                "Cannot write " + path +
                                    ": no program is reading from it (a pipe nobody reads)");
            fail("Cannot open", path, errno);
        }
        struct stat st {};
        if (::fstat(f.fd(), &st) != 0)
            fail("Cannot examine", path, errno);
        // A disk or a partition is never written over as if it were a file.
        if (S_ISBLK(st.st_mode))
            throw FileError(EINVAL, path, "Cannot write " + path + ": it is a disk device");
        if (S_ISREG(st.st_mode) && ::ftruncate(f.fd(), 0) != 0)
            fail("Cannot write", path, errno);
        const int flags = ::fcntl(f.fd(), F_GETFL);
        if (flags < 0 || ::fcntl(f.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            fail("Cannot open", path, errno);
        return f;
    }

    void write(OpenFile& file, std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(file.fd(), bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("Cannot write", file.path(), errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void copyAccess(OpenFile& file, const FileInfo& from) override {
        // Best effort: only the superuser can give the owner back, and a disk whose format
        // keeps no owners or permissions (FAT) may refuse both. The new file then stays its
        // creator's, readable by them only, which is safe; the save itself goes on.
        const FileInfo now = info(file);
        if ((now.owner != from.owner || now.group != from.group) &&
            ::fchown(file.fd(), from.owner, from.group) != 0) {
        }
        if (now.mode != from.mode && ::fchmod(file.fd(), from.mode) != 0) {
        }
    }

    void sync(OpenFile& file) override {
        if (::fsync(file.fd()) != 0)
            fail("Cannot write", file.path(), errno);
    }

    void syncData(OpenFile& file) override {
        if (::fdatasync(file.fd()) != 0)
            fail("Cannot write", file.path(), errno);
    }

    FileInfo info(const OpenFile& file) const override {
        struct stat st {};
        if (::fstat(file.fd(), &st) != 0)
            fail("Cannot examine", file.path(), errno);
        return infoOf(st);
    }

    void close(OpenFile& file) override {
        if (::close(file.release()) != 0)
            fail("Cannot write", file.path(), errno);
    }

    void removeFile(const std::string& path) override {
        if (::unlink(path.c_str()) != 0)
            fail("Cannot delete", path, errno);
    }

    void renameFile(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            fail("Cannot rename " + from + " to", to, errno);
    }

    void syncFolder(const std::string& folder) override {
        OpenFile f(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), folder);
        if (!f.isOpen())
            fail("Cannot open", folder, errno);
        // A file system that cannot sync a folder (EINVAL) keeps its names in order anyway.
        if (::fsync(f.fd()) != 0 && errno != EINVAL)
            fail("Cannot write", folder, errno);
    }

    OpenFile lock(const std::string& path) override {
        OpenFile f(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600), path);
        if (!f.isOpen())
            fail("Cannot open", path, errno);
        while (::flock(f.fd(), LOCK_EX) != 0) {
            if (errno != EINTR)
                fail("Cannot lock", path, errno);
        }
        return f;
    }

    OpenFile openForAppend(const std::string& path) override {
        // Non-blocking, so a pipe planted under the name fails at once instead of waiting
        // for a reader (it has no effect on a plain file's writes).
        OpenFile f(
            ::open(path.c_str(),
                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                   0600),
            path);
        if (!f.isOpen()) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                throw NotRegularFileError(path);
            fail("Cannot open", path, errno);
        }
        if (info(f).type != FileInfo::Type::Regular)
            throw NotRegularFileError(path);
        using namespace std::chrono_literals;
        constexpr auto kPatience = 3s;
        constexpr auto kPause = 5ms;
        for (auto waited = 0ms; ::flock(f.fd(), LOCK_EX | LOCK_NB) != 0;) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || waited >= kPatience)
                fail("Cannot lock", path, errno);
            std::this_thread::sleep_for(kPause);
            waited += kPause;
        }
        return f;
    }
};

} // namespace

FileSystem& systemFileSystem() {
    static SystemFileSystem fs;
    return fs;
}

} // namespace qvoj
