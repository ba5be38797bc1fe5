#include "core/base/SafeWrite.h"

#include <algorithm>
#include <cerrno>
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

void removeQuietly(FileSystem& fs, const std::string& path) {
    try {
        fs.removeFile(path);
    } catch (const FileError&) {
    }
}

// The version a save replaces, opened so that its bytes can be erased once the name leads to
// the new file, and given a second name of the saves' leftover kind (`path` + ".XXXXXX") for
// as long as it holds them: a program stopped after the rename and before the erasing leaves
// it under that name, where the next start finds and erases it, instead of giving its blocks
// back to the disk unerased. No file when it is not a plain file or cannot be opened for
// writing (it is replaced all the same, its bytes left to the disk); no second name on a disk
// without them (FAT: the erasing then follows its removal).
struct Previous {
    OpenFile file;
    std::string keptAs;
};

Previous keepPrevious(FileSystem& fs, const std::string& path) {
    Previous p;
    try {
        const std::optional<FileInfo> now = fs.status(path);
        if (!now || now->type != FileInfo::Type::Regular)
            return p;
        p.file = fs.openInPlace(path);
    } catch (const FileError&) {
        p.file = OpenFile();
        return p;
    }
    try {
        p.keptAs = fs.linkUnique(path, nameOf(path) + ".");
        const std::optional<FileInfo> kept = fs.status(p.keptAs);
        if (!kept || !kept->sameFileAs(fs.info(p.file))) {
            // Another file came under the name in between: the second name is its, not ours.
            removeQuietly(fs, p.keptAs);
            p = Previous();
        }
    } catch (const FileError&) {
        p.keptAs.clear();
    }
    return p;
}

// Once the new file's name is on the medium: the old bytes are written over, then the name
// kept for them goes. While another process still reads them they stay, and so does that
// name, for the next start to erase.
void erasePrevious(FileSystem& fs, Previous& p) {
    if (!p.file.isOpen())
        return;
    try {
        if (!p.keptAs.empty()) {
            const std::optional<FileInfo> kept = fs.status(p.keptAs);
            if (kept && kept->sameFileAs(fs.info(p.file))) {
                if (fs.erase(p.file, 1))
                    fs.removeFile(p.keptAs);
                return;
            }
        }
        fs.erase(p.file, 0);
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
    Previous previous;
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
            previous = keepPrevious(fs, path);
        fs.renameFile(tempPath, path);
    } catch (const FileError& e) {
        temp = OpenFile();
        if (!previous.keptAs.empty())
            removeQuietly(fs, previous.keptAs); // the old file is still the file, under its name
        eraseQuietly(fs, tempPath);
        failSaving(path, e);
    } catch (...) {
        temp = OpenFile();
        if (!previous.keptAs.empty())
            removeQuietly(fs, previous.keptAs);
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
        if (!previous.keptAs.empty())
            removeQuietly(fs, previous.keptAs);
        throw FileNotDurable(e, path, written);
    }
    erasePrevious(fs, previous);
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
    if (now->type == FileInfo::Type::Directory)
        throw failedFileOperation("Cannot write", path, EISDIR);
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
            if (led && led->type == FileInfo::Type::Directory)
                throw failedFileOperation("Cannot write", path, EISDIR);
        }
    }
    // A pipe or a device, named or led to (a descriptor's name such as /dev/stdout leads to
    // one without naming a file): replacing it by a plain file would not deliver the bytes
    // where they were sent. A link leading nowhere fails here, as nothing is created; a pipe
    // nobody reads and a disk device are refused by the opening.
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
        fs.erase(file, 0);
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
            // A second name of a file in use is only removed: EraseFile erases nothing that
            // still has a name (a save stopped between naming the old version and the rename
            // leaves such a name of the client file itself).
            if (!info || info->type != FileInfo::Type::Regular || info->owner != me)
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
