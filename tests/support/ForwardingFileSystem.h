/*
 * Each FileSystem operation calls the same operation on systemFileSystem() with the same arguments
 * and returns its result unchanged, so a subclass gets real behaviour for every step it leaves
 * alone. The class keeps no state of its own; every instance reaches the one system file system
 * through real().
 */
#pragma once
// The operating system's files, every operation handed on to them: the base of the test file
// systems, which override only the steps they make fail or watch.
#include "core/base/FileSystem.h"

namespace qvoj::test {

// No override here logs, delays or alters anything, and any exception thrown by the system file
// system reaches the caller as it was thrown.
class ForwardingFileSystem : public FileSystem {
public:
    std::optional<FileInfo> status(const std::string& p) const override { return real().status(p); }
    std::vector<std::string> listFolder(const std::string& f) const override {
        return real().listFolder(f);
    }
    std::string readAll(const std::string& p) const override { return real().readAll(p); }
    FileContents readRegular(const std::string& p) const override { return real().readRegular(p); }
    OpenFile createUnique(const std::string& f, const std::string& prefix) override {
        return real().createUnique(f, prefix);
    }
    OpenFile createNew(const std::string& p) override { return real().createNew(p); }
    OpenFile openForWriting(const std::string& p) override { return real().openForWriting(p); }
    // All of b is handed on in a single call; a subclass that cuts a write short, as
    // FakeFileSystem does, must call real().write itself.
    void write(OpenFile& f, std::string_view b) override { real().write(f, b); }
    OpenFile openInPlace(const std::string& p) override { return real().openInPlace(p); }
    void writeAt(OpenFile& f, std::uint64_t at, std::string_view b) override {
        real().writeAt(f, at, b);
    }
    bool erase(OpenFile& f, std::uint64_t names) override { return real().erase(f, names); }
    void copyAccess(OpenFile& f, const FileInfo& from) override { real().copyAccess(f, from); }
    void sync(OpenFile& f) override { real().sync(f); }
    void syncData(OpenFile& f) override { real().syncData(f); }
    FileInfo info(const OpenFile& f) const override { return real().info(f); }
    void close(OpenFile& f) override { real().close(f); }
    void removeFile(const std::string& p) override { real().removeFile(p); }
    void renameFile(const std::string& a, const std::string& b) override {
        real().renameFile(a, b);
    }
    std::string linkUnique(const std::string& p, const std::string& prefix) override {
        return real().linkUnique(p, prefix);
    }
    void syncFolder(const std::string& f) override { real().syncFolder(f); }
    void createFolder(const std::string& p, unsigned mode) override {
        real().createFolder(p, mode);
    }
    std::optional<std::string> resolve(const std::string& p) const override {
        return real().resolve(p);
    }
    // The patience value is passed on unchanged, so how long a lock waits is decided by the system
    // file system.
    OpenFile lock(const std::string& p, std::chrono::milliseconds patience) override {
        return real().lock(p, patience);
    }
    OpenFile openForAppend(const std::string& p) override { return real().openForAppend(p); }

protected:
    // Protected and static so subclasses can reach the real step after their own checks; nothing
    // is cached, so each call asks systemFileSystem() again.
    static FileSystem& real() { return systemFileSystem(); }
};

} // namespace qvoj::test
