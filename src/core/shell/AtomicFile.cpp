/*
 * Replaces a file by writing a temporary file beside it, flushing it, renaming it over the target
 * and then flushing the folder that holds the name. writeAll keeps writing until every byte is
 * taken, and folderOf names the folder to flush. Each failure throws a FileError for the target
 * path through failedFileOperation.
 */
#include "core/shell/AtomicFile.h"

#include "core/shell/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvoj {

namespace {

// For example, "data/client" gives "data", "/client" gives "/" and "client" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write may take fewer bytes than asked; the loop advances past what was written, and an
// interrupted call is retried.
bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void replaceFileAtomically(const std::string& path, const std::string& bytes) {
    // mkostemp replaces the six X's in place, so temp holds the real name afterwards; it lies
    // beside path, keeping the rename within one folder.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        throw failedFileOperation("Cannot write", path, errno);
    auto giveUp = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw failedFileOperation("Cannot write", path, err);
    };
    // mkostemp already makes the file 0600; fchmod keeps it so under any umask.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        giveUp(errno);
    // close can report a write error that was held back; the descriptor is gone either way, so
    // giveUp, which closes it again, is not used.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw failedFileOperation("Cannot write", path, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw failedFileOperation("Cannot write", path, err);
    }
    // The new name is only durable once the folder is on the disk too.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        throw failedFileOperation("Cannot write", path, errno);
    // errno is taken before close, which could change it.
    const int rc = ::fsync(dir);
    const int err = errno;
    ::close(dir);
    if (rc != 0)
        throw failedFileOperation("Cannot write", path, err);
}

} // namespace qvoj
