#pragma once
// A real disk that fills up: a tmpfs of `kilobytes` mounted on a fresh folder, unmounted and
// removed when the test ends. Mounting needs the privilege to mount; where the tests run
// without it, mounted() is false and the test skips.
#include "support/TempDir.h"

#include <string>
#include <sys/mount.h>

namespace qvoj::test {

class SmallDisk {
public:
    static constexpr unsigned long kMountFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;

    explicit SmallDisk(int kilobytes) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        mounted_ = ::mount("qvoj-test", dir_.path().c_str(), "tmpfs", kMountFlags,
                           options.c_str()) == 0;
    }
    ~SmallDisk() { unmount(); }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

protected:
    const TempDir& dir() const { return dir_; }
    void unmount() {
        if (mounted_)
            ::umount2(dir_.path().c_str(), MNT_DETACH);
        mounted_ = false;
    }

private:
    TempDir dir_; // declared first: unmounted before it is removed
    bool mounted_ = false;
};

} // namespace qvoj::test
