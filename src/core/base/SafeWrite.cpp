#include "core/base/SafeWrite.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace qvoj {
namespace {

// The user saved `path`; a failure on the temporary file is reported as a failure to save
// `path`, with the system's cause. Called from a handler: a failure that is not the system's
// (a check that refused) goes on as it is.
[[noreturn]] void failSaving(const std::string& path, const FileError& cause) {
    if (cause.code() == 0)
        throw;
    throw failedFileOperation("Cannot write", path, cause.code());
}

void removeQuietly(FileSystem& fs, const std::string& path) {
    try {
        fs.removeFile(path);
    } catch (const FileError&) {
        // The failure that brought us here is the one to report.
    }
}

} // namespace

FileNotDurable::FileNotDurable(const FileError& cause, const std::string& path, FileInfo written)
    : FileError(cause.code(), path,
                path + " was written, but the disk did not confirm it (" +
                    std::strerror(cause.code()) +
                    "): it may be lost if the disk is removed or the power fails now."),
      written_(written) {}

FileInfo ReplaceFile(FileSystem& fs, const std::string& path, std::string_view bytes,
                     const TargetCheck& check, Durability durability) {
    const bool synced = durability == Durability::Synced;
    const std::string folder = folderOf(path);
    std::optional<FileInfo> old;
    try {
        old = fs.status(path);
    } catch (const FileError& e) {
        failSaving(path, e);
    }
    if (check)
        check(old);

    OpenFile temp;
    try {
        temp = fs.createUnique(folder, nameOf(path) + ".");
    } catch (const FileError& e) {
        failSaving(path, e);
    }
    const std::string tempPath = temp.path();
    FileInfo written;
    try {
        if (old && old->type == FileInfo::Type::Regular)
            fs.copyAccess(temp, *old);
        fs.write(temp, bytes);
        if (synced)
            fs.sync(temp);
        written = fs.info(temp);
        fs.close(temp);
        if (check)
            check(fs.status(path));
        fs.renameFile(tempPath, path);
    } catch (const FileError& e) {
        temp = OpenFile();
        removeQuietly(fs, tempPath);
        failSaving(path, e);
    } catch (...) {
        temp = OpenFile();
        removeQuietly(fs, tempPath);
        throw;
    }
    if (!synced)
        return written;
    try {
        fs.syncFolder(folder);
    } catch (const FileError& e) {
        throw FileNotDurable(e, path, written);
    }
    return written;
}

FileInfo CreateNewFile(FileSystem& fs, const std::string& path, std::string_view bytes) {
    OpenFile file;
    try {
        file = fs.createNew(path);
    } catch (const FileError& e) {
        failSaving(path, e);
    }
    FileInfo written;
    try {
        fs.write(file, bytes);
        fs.sync(file);
        written = fs.info(file);
        fs.close(file);
    } catch (const FileError& e) {
        file = OpenFile();
        removeQuietly(fs, path);
        failSaving(path, e);
    }
    try {
        fs.syncFolder(folderOf(path));
    } catch (const FileError& e) {
        throw FileNotDurable(e, path, written);
    }
    return written;
}

void WriteToTarget(FileSystem& fs, const std::string& path, std::string_view bytes) {
    std::string target = path;
    std::optional<FileInfo> now = fs.status(path);
    if (now && now->type == FileInfo::Type::SymbolicLink) {
        // A link that leads nowhere is refused rather than followed to a new file.
        struct stat led {};
        if (::stat(path.c_str(), &led) != 0)
            throw failedFileOperation("Cannot write", path, errno);
        if (S_ISDIR(led.st_mode))
            throw failedFileOperation("Cannot write", path, EISDIR);
        // The file the link leads to is replaced as a plain file is (a new file beside it,
        // renamed over it once complete), so a full disk never leaves it cut short; the
        // link stays. A link to a pipe or a device (/dev/stdout) is written through.
        if (S_ISREG(led.st_mode)) {
            char* resolved = ::realpath(path.c_str(), nullptr);
            if (!resolved)
                throw failedFileOperation("Cannot write", path, errno);
            target = resolved;
            std::free(resolved);
            now = fs.status(target);
            if (!now || now->type != FileInfo::Type::Regular)
                throw failedFileOperation("Cannot write", path, ENOENT);
        }
    }
    if (!now || now->type == FileInfo::Type::Regular) {
        ReplaceFile(fs, target, bytes);
        return;
    }
    if (now->type == FileInfo::Type::Directory)
        throw failedFileOperation("Cannot write", path, EISDIR);
    // A pipe or a device (/dev/stdout): replacing it by a plain file would not deliver the
    // bytes where they were sent.
    OpenFile out = fs.openForWriting(target);
    fs.write(out, bytes);
    fs.close(out);
}

} // namespace qvoj
