#pragma once
// A real read-only disk for tests: a small tmpfs holding the files given, mounted read-only
// on a fresh folder, unmounted and removed when the test ends. Mounting needs the privilege
// to mount; where the tests run without it, mounted() is false and the test skips.
#include "support/SmallDisk.h"

#include <map>
#include <string>

namespace qvoj::test {

class ReadOnlyMount : public SmallDisk {
public:
    explicit ReadOnlyMount(const std::map<std::string, std::string>& files) : SmallDisk(1024) {
        if (!mounted())
            return;
        for (const auto& [name, bytes] : files)
            dir().write(name, bytes);
        if (::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | kMountFlags,
                    nullptr) != 0)
            unmount();
    }
};

} // namespace qvoj::test
