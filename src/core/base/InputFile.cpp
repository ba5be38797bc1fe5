/*
 * Stats the path, following links, and refuses anything but a regular file with a FileError that
 * says what is there. CheckInputFile adds a size limit on top of InputFileSize. A path that cannot
 * be examined passes silently, so the read that follows reports it.
 */
#include "core/base/InputFile.h"

#include "core/base/FileSystem.h"

#include <cerrno>
#include <sys/stat.h>

namespace qvoj {

namespace {

// Only reached for non-regular modes. Since stat follows links, a link is never seen here.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a file";
}

} // namespace

std::optional<std::uint64_t> InputFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt; // missing or out of reach: the read says which, in its words
    if (!S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        throw FileError(err, path,
                        "Cannot read " + path + ": it is " + kindOf(st.st_mode) +
                            ", not a regular file");
    }
    return static_cast<std::uint64_t>(st.st_size);
}

void CheckInputFile(const std::string& path, std::uint64_t maxBytes) {
    const auto size = InputFileSize(path);
    // A missing file has no size and passes. With maxBytes 1048576, a 2000000-byte file throws
    // EFBIG.
    if (size && *size > maxBytes)
        throw FileError(EFBIG, path,
                        "Cannot read " + path + ": it is " + std::to_string(*size) +
                            " bytes long, more than the " + std::to_string(maxBytes) +
                            " bytes such a file can be");
}

} // namespace qvoj
