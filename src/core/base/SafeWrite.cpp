#include "core/base/SafeWrite.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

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

void eraseQuietly(FileSystem& fs, const std::string& path) {
    try {
        EraseFile(fs, path);
    } catch (const FileError&) {
        // The failure that brought us here is the one to report.
    }
}

// The file under `path` now, opened so that its bytes can be erased once the name leads to
// the new file; nothing when it is not a plain file or cannot be opened for writing (it is
// then replaced all the same, and its bytes are left to the disk).
OpenFile openPrevious(FileSystem& fs, const std::string& path) {
    try {
        const std::optional<FileInfo> now = fs.status(path);
        if (now && now->type == FileInfo::Type::Regular)
            return fs.openInPlace(path);
    } catch (const FileError&) {
    }
    return {};
}

void eraseReplaced(FileSystem& fs, OpenFile& previous) {
    if (!previous.isOpen())
        return;
    try {
        fs.eraseUnlinked(previous);
    } catch (const FileError&) {
        // The save is made; only the old bytes stay on the disk until they are written over.
    }
}

bool isUniqueSuffix(std::string_view s) {
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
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
    OpenFile previous;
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
        if (synced)
            previous = openPrevious(fs, path);
        fs.renameFile(tempPath, path);
    } catch (const FileError& e) {
        temp = OpenFile();
        previous = OpenFile();
        eraseQuietly(fs, tempPath);
        failSaving(path, e);
    } catch (...) {
        temp = OpenFile();
        previous = OpenFile();
        eraseQuietly(fs, tempPath);
        throw;
    }
    if (!synced)
        return written;
    try {
        fs.syncFolder(folder);
    } catch (const FileError& e) {
        // Until the rename is on the medium, a power cut brings the old file back under its
        // name: its bytes must stay as they are.
        throw FileNotDurable(e, path, written);
    }
    eraseReplaced(fs, previous);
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
        eraseQuietly(fs, path);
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
    const std::optional<FileInfo> now = fs.status(path);
    if (!now || now->type == FileInfo::Type::Regular) {
        ReplaceFile(fs, path, bytes);
        return;
    }
    if (now->type == FileInfo::Type::SymbolicLink) {
        // Written through the link, the file it leads to would be emptied first and cut short
        // by a full disk; replaced beside itself it holds its old bytes until the new ones
        // are complete. The link itself stays as it was.
        if (const std::optional<std::string> target = fs.resolve(path)) {
            const std::optional<FileInfo> led = fs.status(*target);
            if (led && led->type == FileInfo::Type::Regular) {
                ReplaceFile(fs, *target, bytes);
                return;
            }
        }
    }
    // A pipe or a device, named or led to (a descriptor's name such as /dev/stdout leads to
    // one without naming a file); a link leading nowhere fails here, as nothing is created.
    OpenFile target = fs.openForWriting(path);
    fs.write(target, bytes);
    fs.close(target);
}

void EraseFile(FileSystem& fs, const std::string& path) {
    OpenFile file;
    try {
        file = fs.openInPlace(path);
    } catch (const FileError&) {
        // Not a plain file, or not one this user may write: only its name goes.
    }
    fs.removeFile(path);
    if (!file.isOpen())
        return;
    try {
        // Only now that its name is gone: a save of another copy of the program that renames
        // this very file into place first leaves it named, and so never erased.
        fs.eraseUnlinked(file);
    } catch (const FileError&) {
    }
}

int RemoveLeftoverTemporaries(FileSystem& fs, const std::string& folder,
                              const std::vector<std::string>& savedNames) {
    std::vector<std::string> names;
    try {
        names = fs.listFolder(folder);
    } catch (const FileError&) {
        return 0;
    }
    const unsigned me = ::geteuid();
    int removed = 0;
    for (const std::string& name : names) {
        const bool temporary =
            std::any_of(savedNames.begin(), savedNames.end(), [&](const std::string& saved) {
                return name.size() == saved.size() + 7 && name.starts_with(saved + ".") &&
                       isUniqueSuffix(std::string_view(name).substr(saved.size() + 1));
            });
        if (!temporary)
            continue;
        const std::string path = folder + "/" + name;
        try {
            const std::optional<FileInfo> info = fs.status(path);
            if (!info || info->type != FileInfo::Type::Regular || info->owner != me ||
                info->links != 1)
                continue;
            EraseFile(fs, path);
            ++removed;
        } catch (const FileError&) {
            // Left for the next time.
        }
    }
    return removed;
}

} // namespace qvoj
