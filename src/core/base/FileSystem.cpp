#include "core/base/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace qvoj {

FileError::FileError(int code, std::string path, const std::string& message)
    : std::runtime_error(message), code_(code), path_(std::move(path)) {}

FileError failedFileOperation(const std::string& what, const std::string& path, int err) {
    return FileError(err, path, what + " " + path + ": " + std::strerror(err));
}

static std::string waitedFor(std::chrono::milliseconds waited) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    return seconds == 1 ? "a second" : std::to_string(seconds) + " seconds";
}

LockBusy::LockBusy(const std::string& path, std::string holder, std::chrono::milliseconds waited)
    : FileError(EWOULDBLOCK, path,
                "Cannot lock " + path + ": " + (holder.empty() ? "another program" : holder) +
                    " has held it for more than " + waitedFor(waited) + "."),
      holder_(std::move(holder)) {}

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

// Opens `path` without following a link (a link there, or another name the open refuses as not
// a file, is NotRegularFileError); otherwise a failure is a FileError naming the file.
OpenFile openNoLink(const std::string& path, int flags, mode_t mode = 0) {
    OpenFile f(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode), path);
    if (!f.isOpen()) {
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
            throw NotRegularFileError(path);
        fail("Cannot open", path, errno);
    }
    return f;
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
    i.links = static_cast<std::uint64_t>(st.st_nlink);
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

// Who holds the lock on the open file `fd`, as far as the system says: its program's name and
// process number ("qvoj, process 1234"), or empty. /proc/locks lists every lock held with the
// holder's process and the file's device and inode.
std::string lockHolder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, id;
        fields >> number >> kind;
        if (kind == "->") // a process waiting for the lock, not holding it
            continue;
        fields >> mode >> access >> pid >> id;
        if (id != file || pid == std::to_string(::getpid()))
            continue;
        std::ifstream commFile("/proc/" + pid + "/comm");
        std::string comm;
        std::getline(commFile, comm);
        return (comm.empty() ? "" : comm + ", ") + "process " + pid;
    }
    return {};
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
        OpenFile f = openNoLink(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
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

    OpenFile openInPlace(const std::string& path) override {
        OpenFile f = openNoLink(path, O_RDWR | O_NONBLOCK | O_NOCTTY);
        if (info(f).type != FileInfo::Type::Regular)
            throw NotRegularFileError(path);
        return f;
    }

    void writeAt(OpenFile& file, std::uint64_t offset, std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n =
                ::pwrite(file.fd(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("Cannot write", file.path(), errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
            offset += static_cast<std::uint64_t>(n);
        }
    }

    bool erase(OpenFile& file, std::uint64_t names) override {
        const FileInfo now = info(file);
        if (now.type != FileInfo::Type::Regular || now.links != names)
            return false; // another name leads to these bytes
        // A write lease is granted only while no other process has the file open; holding it,
        // no one can open it either. A reader that opened the old version just before it was
        // replaced finishes within moments, so it is asked a few times.
        bool leased = false;
        for (int attempt = 0; attempt < 10 && !leased; ++attempt) {
            leased = ::fcntl(file.fd(), F_SETLEASE, F_WRLCK) == 0;
            if (!leased && errno != EAGAIN)
                return false; // a file system without leases: nothing tells who reads it
            if (!leased)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!leased)
            return false;
        struct Unlease {
            int fd;
            ~Unlease() { ::fcntl(fd, F_SETLEASE, F_UNLCK); }
        } unlease{file.fd()};
        const std::string zeros(std::min<std::uint64_t>(now.size, 65536), '\0');
        for (std::uint64_t at = 0; at < now.size; at += zeros.size())
            writeAt(file, at,
                    std::string_view(zeros).substr(
                        0, std::min<std::uint64_t>(zeros.size(), now.size - at)));
        if (::fdatasync(file.fd()) != 0)
            fail("Cannot write", file.path(), errno);
        return true;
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

    std::string linkUnique(const std::string& path, const std::string& prefix) override {
        static constexpr char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        thread_local std::mt19937_64 draw{std::random_device{}()};
        const std::string folder = folderOf(path);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = folder + "/" + prefix;
            for (int i = 0; i < 6; ++i)
                name += kLetters[draw() % (sizeof kLetters - 1)];
            if (::link(path.c_str(), name.c_str()) == 0)
                return name;
            if (errno != EEXIST)
                fail("Cannot link", path, errno);
        }
        fail("Cannot link", path, EEXIST);
    }

    void syncFolder(const std::string& folder) override {
        OpenFile f(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), folder);
        if (!f.isOpen())
            fail("Cannot open", folder, errno);
        // A file system that cannot sync a folder (EINVAL) keeps its names in order anyway.
        if (::fsync(f.fd()) != 0 && errno != EINVAL)
            fail("Cannot write", folder, errno);
    }

    void createFolder(const std::string& path, unsigned mode) override {
        if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0)
            fail("Cannot create", path, errno);
    }

    std::optional<std::string> resolve(const std::string& path) const override {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) {
            if (errno == ENOENT)
                return std::nullopt;
            fail("Cannot examine", path, errno);
        }
        std::string out = real;
        std::free(real);
        return out;
    }

    OpenFile lock(const std::string& path, std::chrono::milliseconds patience) override {
        OpenFile f(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600), path);
        if (!f.isOpen())
            fail("Cannot open", path, errno);
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        while (::flock(f.fd(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                fail("Cannot lock", path, errno);
            const auto now = std::chrono::steady_clock::now();
            if (now >= giveUp)
                throw LockBusy(path, lockHolder(f.fd()), patience);
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                giveUp - now, std::chrono::milliseconds(25)));
        }
        return f;
    }

    OpenFile openForAppend(const std::string& path) override {
        // Non-blocking, so a pipe planted under the name fails at once instead of waiting
        // for a reader (it has no effect on a plain file's writes).
        OpenFile f = openNoLink(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0600);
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
