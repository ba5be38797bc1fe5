#pragma once
// A real read-only disk for tests: a small tmpfs holding the files given, mounted read-only
// on a fresh folder, unmounted and removed when the test ends. Mounting needs the privilege
// to mount; where the tests run without it, mounted() is false and the test skips.
#include "support/TempDir.h"

#include <map>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace qvoj::test {

class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const std::map<std::string, std::string>& files) {
        const unsigned long flags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
        if (::mount("qvoj-test", dir_.path().c_str(), "tmpfs", flags, "size=1m,mode=0755") != 0)
            return;
        mounted_ = true;
        for (const auto& [name, bytes] : files)
            dir_.write(name, bytes);
        if (::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | flags,
                    nullptr) != 0) {
            ::umount2(dir_.path().c_str(), MNT_DETACH);
            mounted_ = false;
        }
    }
    ~ReadOnlyMount() {
        if (mounted_)
            ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    TempDir dir_; // declared first: unmounted before it is removed
    bool mounted_ = false;
};

} // namespace qvoj::test
