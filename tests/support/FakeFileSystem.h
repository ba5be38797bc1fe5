#pragma once
// The operating system's files, with chosen operations made to fail. Tests run as root, so
// permissions cannot make a write fail; this is how a full, removed or write-protected disk
// is played instead.
//
//   FakeFileSystem fs;
//   fs.fail(FakeFileSystem::Op::WriteAt, ENOSPC);          // every writeAt fails
//   fs.fail(FakeFileSystem::Op::WriteFile, EROFS, 1);      // only the next writeFile fails
//   fs.fail(FakeFileSystem::Op::WriteAt, EIO, 1, 2);       // the third writeAt fails
//
// A failing writeFile or appendFile first writes half of its bytes, as a disk that fills up
// would; a failing writeAt changes nothing, as the real one puts the file back before it
// reports the failure.
#include "core/shell/FileSystem.h"

#include <cstring>
#include <map>
#include <string>

namespace qvoj::test {

class FakeFileSystem final : public FileSystem {
public:
    enum class Op { Exists, ReadAll, ReadOrCreate, WriteAt, WriteFile, AppendFile, Remove, Rename };

    // Calls of `op`: the next `skip` succeed, then `times` fail with `err` (-1: all of them).
    void fail(Op op, int err, int times = -1, int skip = 0) { rules_[op] = {err, times, skip}; }
    void clearFailures() { rules_.clear(); }
    // How many calls of `op` were made, failed ones included.
    int calls(Op op) const {
        const auto it = calls_.find(op);
        return it == calls_.end() ? 0 : it->second;
    }

    bool exists(const std::string& path) const override {
        check(Op::Exists, path);
        return real().exists(path);
    }
    std::string readAll(const std::string& path) const override {
        check(Op::ReadAll, path);
        return real().readAll(path);
    }
    std::string readOrCreate(const std::string& path) override {
        check(Op::ReadOrCreate, path);
        return real().readOrCreate(path);
    }
    void writeAt(const std::string& path, std::uint64_t offset, const std::string& bytes) override {
        check(Op::WriteAt, path);
        real().writeAt(path, offset, bytes);
    }
    void writeFile(const std::string& path, const std::string& bytes) override {
        if (const int err = due(Op::WriteFile)) {
            real().writeFile(path, bytes.substr(0, bytes.size() / 2));
            throwError(Op::WriteFile, err, path);
        }
        real().writeFile(path, bytes);
    }
    void appendFile(const std::string& path, const std::string& bytes) override {
        if (const int err = due(Op::AppendFile)) {
            real().appendFile(path, bytes.substr(0, bytes.size() / 2));
            throwError(Op::AppendFile, err, path);
        }
        real().appendFile(path, bytes);
    }
    void removeFile(const std::string& path) override {
        check(Op::Remove, path);
        real().removeFile(path);
    }
    void renameFile(const std::string& from, const std::string& to) override {
        check(Op::Rename, to);
        real().renameFile(from, to);
    }

private:
    struct Rule {
        int err;
        int times;
        int skip;
    };

    static FileSystem& real() { return systemFileSystem(); }

    // Shaped as the real file system words it, so a test sees what the user would.
    [[noreturn]] static void throwError(Op op, int err, const std::string& path) {
        static const std::map<Op, const char*> verbs = {
            {Op::Exists, "Cannot examine"},    {Op::ReadAll, "Cannot read"},
            {Op::ReadOrCreate, "Cannot open"}, {Op::WriteAt, "Cannot write"},
            {Op::WriteFile, "Cannot write"},   {Op::AppendFile, "Cannot write"},
            {Op::Remove, "Cannot delete"},     {Op::Rename, "Cannot rename"}};
        throw failedFileOperation(verbs.at(op), path, err);
    }

    // Counts the call; the error number when this call is to fail, else 0.
    int due(Op op) const {
        ++calls_[op];
        const auto it = rules_.find(op);
        if (it == rules_.end())
            return 0;
        Rule& r = it->second;
        if (r.skip > 0) {
            --r.skip;
            return 0;
        }
        if (r.times == 0)
            return 0;
        if (r.times > 0)
            --r.times;
        return r.err;
    }
    void check(Op op, const std::string& path) const {
        if (const int err = due(op))
            throwError(op, err, path);
    }

    mutable std::map<Op, Rule> rules_;
    mutable std::map<Op, int> calls_;
};

} // namespace qvoj::test
