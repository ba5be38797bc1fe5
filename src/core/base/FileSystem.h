#pragma once
// Every file the core reads or writes goes through this interface. The real one speaks to
// the operating system; tests put one in its place that fails chosen steps (a full disk, a
// removed disk, a sync that fails) and records the order of the steps, to see that a save
// which fails half way leaves memory and files as they were, and that a save is on the disk
// before it is reported done.
//
// The operations are the small steps a careful save is made of (create a temporary file,
// write, sync, rename, sync the folder); ReplaceFile (SafeWrite.h) puts them together.
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

// A failed file operation: the operating system's error number (errno; 0 when the failure is
// not the system's) and the path it concerns.
class FileError : public std::runtime_error {
public:
    FileError(int code, std::string path, const std::string& message);
    int code() const { return code_; }
    const std::string& path() const { return path_; }

private:
    int code_;
    std::string path_;
};

// A file that must be a plain file is a link, a folder, a device or a pipe.
class NotRegularFileError : public FileError {
public:
    explicit NotRegularFileError(const std::string& path);
};

// A lock another process holds was not given up within the time allowed. `holder` names who
// holds it ("qvoj, process 1234") when the system says, and is empty otherwise.
class LockBusy : public FileError {
public:
    LockBusy(const std::string& path, std::string holder, std::chrono::milliseconds waited);
    const std::string& holder() const { return holder_; }

private:
    std::string holder_;
};

// What the system says about a name in a folder, without following a link: enough to tell
// whether it is still the same file.
struct FileInfo {
    enum class Type { Regular, Directory, SymbolicLink, Other };
    Type type = Type::Regular;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    unsigned mode = 0; // permission bits
    unsigned owner = 0;
    unsigned group = 0;
    std::uint64_t links = 1; // names the file has; 0 once the last is gone while it is open

    bool sameFileAs(const FileInfo& o) const { return device == o.device && inode == o.inode; }
};

// An open file. Closed when it goes, if close() was not called; only close() reports the
// delayed write errors a close can bring, so a write is done only once close() returned.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~OpenFile();
    OpenFile(OpenFile&& o) noexcept : fd_(o.release()), path_(std::move(o.path_)) {}
    OpenFile& operator=(OpenFile&& o) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
    std::string path_;
};

// A plain file read whole, and what it was when it was read.
struct FileContents {
    std::string bytes;
    FileInfo info;
};

// The error of the operation `what` ("Cannot write") on `path` failing with the system's error
// number `err`: the message every file failure carries, "Cannot write <path>: <description>".
// Fakes in the tests build theirs here too, so they say what the real one says.
FileError failedFileOperation(const std::string& what, const std::string& path, int err);

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // --- Looking and reading ---

    bool exists(const std::string& path) const { return status(path).has_value(); }
    // The name itself (a link is reported as a link), or nothing when there is no such name
    // (or its folder is missing). Throws FileError for any other failure.
    virtual std::optional<FileInfo> status(const std::string& path) const = 0;
    // The names in a folder, "." and ".." left out. Throws FileError.
    virtual std::vector<std::string> listFolder(const std::string& folder) const = 0;
    // The whole file, opened for reading only. Throws FileError.
    virtual std::string readAll(const std::string& path) const = 0;
    // The whole file, opened for reading only without following a link and without waiting
    // on a pipe. Throws NotRegularFileError for anything but a plain file, FileError otherwise.
    virtual FileContents readRegular(const std::string& path) const = 0;

    // --- Writing ---

    // A new, empty file of a name no other file has, in `folder`, starting with `prefix`
    // (created exclusively, never through a link, readable and writable by its owner only).
    virtual OpenFile createUnique(const std::string& folder, const std::string& prefix) = 0;
    // A new, empty file of exactly this name; fails (EEXIST) when the name is taken, a link
    // included. Created readable and writable by its owner only.
    virtual OpenFile createNew(const std::string& path) = 0;
    // An existing file, device or pipe opened for writing, following links, emptied when it
    // is a plain file; never created.
    virtual OpenFile openForWriting(const std::string& path) = 0;
    // Writes all of `bytes` at the current position. Throws FileError.
    virtual void write(OpenFile& file, std::string_view bytes) = 0;
    // Gives the file the permissions and owner of the file it replaces, as far as the system
    // and the disk allow (best effort: a file left as its creator's, owner-only, is safe).
    virtual void copyAccess(OpenFile& file, const FileInfo& from) = 0;
    // An existing plain file opened to be written over in place (nothing created, nothing
    // emptied), without following a link and without waiting on a pipe. Throws
    // NotRegularFileError for anything but a plain file, FileError otherwise.
    virtual OpenFile openInPlace(const std::string& path) = 0;
    // Writes all of `bytes` at `offset`, over what is there. Throws FileError.
    virtual void writeAt(OpenFile& file, std::uint64_t offset, std::string_view bytes) = 0;
    // Overwrites every byte of an open file with zeros and waits until they are on the
    // medium, so its blocks go back to the disk blank. Done only when the file has exactly
    // `names` names (0: it was removed; 1: its caller knows that one to be a name of its own
    // making, never the name of a file in use) and no other process has it open (a reader of
    // an old version must not see zeros): false when it was left as it was. Throws FileError
    // when the writing fails.
    virtual bool erase(OpenFile& file, std::uint64_t names) = 0;
    // Waits until what was written is on the medium. Throws FileError.
    virtual void sync(OpenFile& file) = 0;
    // The same for the file's bytes and size only, not its times (fdatasync): enough for a
    // file that only grows. Throws FileError.
    virtual void syncData(OpenFile& file) = 0;
    virtual FileInfo info(const OpenFile& file) const = 0;
    // Closes the file, reporting a delayed write error. Throws FileError.
    virtual void close(OpenFile& file) = 0;

    // --- Names ---

    virtual void removeFile(const std::string& path) = 0;
    // Replaces `to` by `from` in one step (same folder).
    virtual void renameFile(const std::string& from, const std::string& to) = 0;
    // Gives the file at `path` (a link itself, not what it leads to) another name in the same
    // folder: `prefix` and six letters or digits no other name has. Returns the new name.
    // Throws FileError (EPERM on a file system without hard links, such as FAT).
    virtual std::string linkUnique(const std::string& path, const std::string& prefix) = 0;
    // Waits until the folder's names (a rename, a new file) are on the medium.
    virtual void syncFolder(const std::string& folder) = 0;
    // Makes the folder `path` (its parent must exist) with the permission bits `mode`, less
    // what the umask takes away. Throws FileError (EEXIST when the name is taken).
    virtual void createFolder(const std::string& path, unsigned mode) = 0;
    // The file that `path` leads to, every link followed, as an absolute path; nothing when
    // it leads to no file (a dangling link). Throws FileError for any other failure.
    virtual std::optional<std::string> resolve(const std::string& path) const = 0;

    // Waits at most `patience` for, then holds, an exclusive lock on the lock file `path`
    // (created when missing), for as long as the returned file is open. Throws LockBusy when
    // another process holds it all that time, FileError for any other failure.
    virtual OpenFile lock(const std::string& path, std::chrono::milliseconds patience) = 0;
    // A plain file opened for appending (every write lands at its end, whoever else writes),
    // created readable and writable by its owner only when missing, never through a link,
    // and held under an exclusive lock for as long as it is open. The lock is waited for a
    // few seconds at most, so a stopped copy of the program cannot hold the caller up.
    // Throws NotRegularFileError for a link, folder, device or pipe, FileError otherwise.
    virtual OpenFile openForAppend(const std::string& path) = 0;
};

// The operating system's files.
FileSystem& systemFileSystem();

// The folder part of a path ("." for a bare name) and the name part.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

} // namespace qvoj
