#pragma once
// Every file the core reads or writes goes through this interface. The real one speaks to
// the operating system; tests put a failing one in its place to see that a write which fails
// half way (full disk, removed disk) leaves memory and file as they were.
#include <cstdint>
#include <stdexcept>
#include <string>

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

// The error of the operation `what` ("Cannot write") on `path` failing with the system's error
// number `err`: the message every file failure carries, "Cannot write <path>: <description>".
// Fakes in the tests build theirs here too, so they say what the real one says.
FileError failedFileOperation(const std::string& what, const std::string& path, int err);

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual bool exists(const std::string& path) const = 0;
    // The whole file. Throws FileError.
    virtual std::string readAll(const std::string& path) const = 0;
    // Opens the file for reading and writing, creating it empty when it does not exist,
    // and returns its contents. Throws FileError.
    virtual std::string readOrCreate(const std::string& path) = 0;
    // Writes bytes at an offset of an existing or new file. When the write fails the file is
    // put back as it was (its old bytes and length) before FileError is thrown.
    virtual void writeAt(const std::string& path, std::uint64_t offset,
                         const std::string& bytes) = 0;
    // Creates or empties the file and writes bytes. Throws FileError.
    virtual void writeFile(const std::string& path, const std::string& bytes) = 0;
    virtual void appendFile(const std::string& path, const std::string& bytes) = 0;
    virtual void removeFile(const std::string& path) = 0;
    // Replaces `to` by `from` in one step (same folder).
    virtual void renameFile(const std::string& from, const std::string& to) = 0;
};

// The operating system's files.
FileSystem& systemFileSystem();

} // namespace qvoj
