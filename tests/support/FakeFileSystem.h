#pragma once
// The operating system's files, with chosen steps made to fail, actions run just before a
// step, and every step recorded in order. Tests run as root, so permissions cannot make a
// write fail; this is how a full, removed, swapped or write-protected disk, or a sync that
// fails, is played instead.
//
//   FakeFileSystem fs;
//   fs.fail(FakeFileSystem::Op::Write, ENOSPC);            // every write fails
//   fs.fail(FakeFileSystem::Op::CreateUnique, EROFS, 1);   // only the next one fails
//   fs.fail(FakeFileSystem::Op::Sync, EIO, 1, 2);          // the third sync fails
//   fs.before(FakeFileSystem::Op::Rename, [&] { ... });     // e.g. swap the disk's file
//   fs.giveEveryFileOneIdentity();                          // as two disks made alike do
//
// A failing write first writes half of its bytes, as a disk that fills up would.
#include "support/ForwardingFileSystem.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qvoj::test {

class FakeFileSystem final : public ForwardingFileSystem {
public:
    enum class Op {
        Status,
        ListFolder,
        ReadAll,
        ReadRegular,
        CreateUnique,
        CreateNew,
        OpenForWriting,
        OpenInPlace,
        Write,
        WriteAt,
        Erase,
        CopyAccess,
        Sync,
        Info,
        Close,
        Remove,
        Rename,
        Link,
        SyncFolder,
        CreateFolder,
        Resolve,
        Lock,
        OpenForAppend,
        SyncData,
    };

    // One step as it was asked for: the file it concerns (for a rename, the new name; `from`
    // is the old one).
    struct Call {
        Op op;
        std::string path;
        std::string from;
    };

    // Calls of `op`: the next `skip` succeed, then `times` fail with `err` (-1: all of them).
    void fail(Op op, int err, int times = -1, int skip = 0) {
        std::lock_guard lock(mutex_);
        rules_[op] = {err, times, skip};
    }
    // Runs `action` before every later call of `op` (and before its failure, if it fails).
    void before(Op op, std::function<void()> action) {
        std::lock_guard lock(mutex_);
        actions_[op] = std::move(action);
    }
    void clearFailures() {
        std::lock_guard lock(mutex_);
        rules_.clear();
        actions_.clear();
    }
    // How many calls of `op` were made, failed ones included.
    int calls(Op op) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const Call& c : log_)
            n += c.op == op;
        return n;
    }
    // Every file reports the same device and inode (its length stays its own), as the client
    // files of two disks made the same way do, or a file saved twice by another copy of the
    // program, whose inode came round again.
    void giveEveryFileOneIdentity() { oneIdentity_ = true; }

    // Read it once no other thread uses the file system (a background save has ended).
    const std::vector<Call>& log() const { return log_; }
    void clearLog() {
        std::lock_guard lock(mutex_);
        log_.clear();
    }

    std::optional<FileInfo> status(const std::string& p) const override {
        check(Op::Status, p);
        std::optional<FileInfo> i = real().status(p);
        if (i)
            *i = shown(*i);
        return i;
    }
    std::vector<std::string> listFolder(const std::string& f) const override {
        check(Op::ListFolder, f);
        return real().listFolder(f);
    }
    std::string readAll(const std::string& p) const override {
        check(Op::ReadAll, p);
        return real().readAll(p);
    }
    FileContents readRegular(const std::string& p) const override {
        check(Op::ReadRegular, p);
        FileContents c = real().readRegular(p);
        c.info = shown(c.info);
        return c;
    }
    OpenFile createUnique(const std::string& f, const std::string& prefix) override {
        check(Op::CreateUnique, f + "/" + prefix);
        return real().createUnique(f, prefix);
    }
    OpenFile createNew(const std::string& p) override {
        check(Op::CreateNew, p);
        return real().createNew(p);
    }
    OpenFile openForWriting(const std::string& p) override {
        check(Op::OpenForWriting, p);
        return real().openForWriting(p);
    }
    void write(OpenFile& f, std::string_view b) override {
        if (const int err = due(Op::Write, f.path())) {
            real().write(f, b.substr(0, b.size() / 2));
            throwError(Op::Write, err, f.path());
        }
        real().write(f, b);
    }
    OpenFile openInPlace(const std::string& p) override {
        check(Op::OpenInPlace, p);
        return real().openInPlace(p);
    }
    void writeAt(OpenFile& f, std::uint64_t at, std::string_view b) override {
        if (const int err = due(Op::WriteAt, f.path())) {
            real().writeAt(f, at, b.substr(0, b.size() / 2));
            throwError(Op::WriteAt, err, f.path());
        }
        real().writeAt(f, at, b);
    }
    bool erase(OpenFile& f, std::uint64_t names) override {
        check(Op::Erase, f.path());
        return real().erase(f, names);
    }
    void copyAccess(OpenFile& f, const FileInfo& from) override {
        check(Op::CopyAccess, f.path());
        real().copyAccess(f, from);
    }
    void sync(OpenFile& f) override {
        check(Op::Sync, f.path());
        real().sync(f);
    }
    void syncData(OpenFile& f) override {
        check(Op::SyncData, f.path());
        real().syncData(f);
    }
    FileInfo info(const OpenFile& f) const override {
        check(Op::Info, f.path());
        return shown(real().info(f));
    }
    void close(OpenFile& f) override {
        if (const int err = due(Op::Close, f.path())) {
            real().close(f);
            throwError(Op::Close, err, f.path());
        }
        real().close(f);
    }
    void removeFile(const std::string& p) override {
        check(Op::Remove, p);
        real().removeFile(p);
    }
    void renameFile(const std::string& from, const std::string& to) override {
        check(Op::Rename, to, from);
        real().renameFile(from, to);
    }
    std::string linkUnique(const std::string& p, const std::string& prefix) override {
        check(Op::Link, p);
        return real().linkUnique(p, prefix);
    }
    void syncFolder(const std::string& f) override {
        check(Op::SyncFolder, f);
        real().syncFolder(f);
    }
    void createFolder(const std::string& p, unsigned mode) override {
        check(Op::CreateFolder, p);
        real().createFolder(p, mode);
    }
    std::optional<std::string> resolve(const std::string& p) const override {
        check(Op::Resolve, p);
        return real().resolve(p);
    }
    // Failing with EWOULDBLOCK, as another program holding the lock all along: LockBusy, the
    // holder "qvoj, process 4242".
    OpenFile lock(const std::string& p, std::chrono::milliseconds patience) override {
        if (const int err = due(Op::Lock, p)) {
            if (err == EWOULDBLOCK)
                throw LockBusy(p, "qvoj, process 4242", patience);
            throwError(Op::Lock, err, p);
        }
        return real().lock(p, patience);
    }
    OpenFile openForAppend(const std::string& p) override {
        check(Op::OpenForAppend, p);
        return real().openForAppend(p);
    }

private:
    struct Rule {
        int err;
        int times;
        int skip;
    };

    // Shaped as the real file system words it, so a test sees what the user would.
    [[noreturn]] static void throwError(Op op, int err, const std::string& path) {
        static const std::map<Op, const char*> verbs = {
            {Op::Status, "Cannot examine"},      {Op::ListFolder, "Cannot list"},
            {Op::ReadAll, "Cannot read"},        {Op::ReadRegular, "Cannot open"},
            {Op::CreateUnique, "Cannot create"}, {Op::CreateNew, "Cannot create"},
            {Op::OpenForWriting, "Cannot open"}, {Op::OpenInPlace, "Cannot open"},
            {Op::Write, "Cannot write"},         {Op::WriteAt, "Cannot write"},
            {Op::Erase, "Cannot write"},         {Op::CreateFolder, "Cannot create"},
            {Op::Resolve, "Cannot examine"},     {Op::Link, "Cannot link"},
            {Op::CopyAccess, "Cannot write"},    {Op::Sync, "Cannot write"},
            {Op::Info, "Cannot examine"},        {Op::Close, "Cannot write"},
            {Op::Remove, "Cannot delete"},       {Op::Rename, "Cannot rename"},
            {Op::SyncFolder, "Cannot write"},    {Op::Lock, "Cannot lock"},
            {Op::OpenForAppend, "Cannot open"},  {Op::SyncData, "Cannot write"}};
        throw failedFileOperation(verbs.at(op), path, err);
    }

    // Records the call and runs its action; the error number when this call is to fail,
    // else 0.
    int due(Op op, const std::string& path, const std::string& from = {}) const {
        // A background save calls in from a thread of its own: the bookkeeping is shared, the
        // action is run outside the lock (it may block, or call in again).
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            log_.push_back({op, path, from});
            if (const auto a = actions_.find(op); a != actions_.end())
                action = a->second; // it may replace itself
        }
        if (action)
            action();
        std::lock_guard lock(mutex_);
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
    void check(Op op, const std::string& path, const std::string& from = {}) const {
        if (const int err = due(op, path, from))
            throwError(op, err, path);
    }

    FileInfo shown(FileInfo i) const {
        if (oneIdentity_) {
            i.device = 1;
            i.inode = 13;
        }
        return i;
    }

    bool oneIdentity_ = false;
    mutable std::mutex mutex_;
    mutable std::map<Op, Rule> rules_;
    std::map<Op, std::function<void()>> actions_;
    mutable std::vector<Call> log_;
};

} // namespace qvoj::test
