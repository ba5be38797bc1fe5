/*
 * Gives the program a folder of its own inside the user's runtime folder named by XDG_RUNTIME_DIR,
 * and refuses any folder that is not a directory of the effective user, closed to group and
 * others, and held on tmpfs or ramfs. runtimeBase checks the environment value.
 * PrivateRuntimeFolder then makes the program's subfolder and puts it through the same checks.
 * ExistingPrivateRuntimeFolder only looks, and turns every refusal into an empty string.
 */
#include "core/base/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace qvoj {
namespace {

constexpr const char* kProgramFolder = "qvoj";

[[noreturn]] void refuse(const std::string& why) {
    throw NoPrivateRuntimeFolder(
        "The reports of an encrypted data location are kept in memory only, in the user's "
        "private runtime folder (XDG_RUNTIME_DIR), never on a disk; " +
        why +
        ". Nothing was written. Start the program from a desktop session of your own, which "
        "has such a folder.");
}

// Why `path` is not a private folder in memory, or empty when it is.
std::string notPrivate(const std::string& path) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the folder test here instead of being
    // judged by what it leads to.
    if (::lstat(path.c_str(), &st) != 0)
        return path + " cannot be used (" + std::strerror(errno) + ")";
    if (!S_ISDIR(st.st_mode))
        return path + " is not a folder";
    if (st.st_uid != ::geteuid())
        return path + " belongs to another user";
    // 077 keeps only the group and other bits: mode 0755 leaves 055 and is refused, 0700 leaves 0
    // and passes.
    if ((st.st_mode & 077) != 0)
        return path + " may be entered by other users";
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0)
        return path + " cannot be used (" + std::strerror(errno) + ")";
    // The file system's type number tells a memory-held file system from one kept on a disk.
    if (fs.f_type != TMPFS_MAGIC && fs.f_type != RAMFS_MAGIC)
        return path + " is on a disk, not in memory";
    return {};
}

std::string runtimeBase() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (!base || !*base)
        refuse("this session has none");
    if (base[0] != '/')
        refuse(std::string("XDG_RUNTIME_DIR (") + base + ") is not an absolute path");
    if (const std::string why = notPrivate(base); !why.empty())
        refuse(why);
    return base;
}

} // namespace

std::string PrivateRuntimeFolder() {
    const std::string folder = runtimeBase() + "/" + kProgramFolder;
    // An existing folder is accepted here because the check that follows decides whether it may be
    // used, whoever made it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        refuse(folder + " cannot be made (" + std::strerror(errno) + ")");
    if (const std::string why = notPrivate(folder); !why.empty())
        refuse(why);
    return folder;
}

std::string ExistingPrivateRuntimeFolder() {
    try {
        const std::string folder = runtimeBase() + "/" + kProgramFolder;
        // Catching the refusal turns a missing or unusable runtime folder into an empty result,
        // just as a failed check does.
        return notPrivate(folder).empty() ? folder : std::string();
    } catch (const NoPrivateRuntimeFolder&) {
        return {};
    }
}

} // namespace qvoj
