#pragma once
// Real disks for tests: a file system made in an image file (DiskImage), mounted through a
// loop device on a folder (LoopMount), as a USB stick in a drive is. The image is only a file,
// so a test can read it raw afterwards, as someone with the stick in hand could. Making and
// mounting one needs the tools (mkfs.ext4 from e2fsprogs, mkfs.vfat from dosfstools, losetup)
// and the privilege to mount; where the machine lacks either, ok() is false, why() says what
// is missing, and the test skips with that message.
//
// Every image of a kind is made the same way (the same size, serial number and hash seed), so
// two of them are alike block for block until something is written to them: the same files
// written in the same order get the same inode numbers, as on two sticks prepared alike.
#include "support/TempDir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>

namespace qvoj::test {

// The output of a shell command, and whether it succeeded.
inline bool runCommand(const std::string& command, std::string* out = nullptr) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buf[256];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
        text.append(buf, n);
    const int status = ::pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (out)
        *out = text;
    return status == 0;
}

class DiskImage {
public:
    enum class Kind { Ext4, Fat };

    explicit DiskImage(Kind kind, int megabytes = 8) : kind_(kind) {
        file_ = dir_.file(kind == Kind::Ext4 ? "ext4.img" : "fat.img");
        TempDir::writeFile(file_, "");
        std::filesystem::resize_file(file_, std::uintmax_t(megabytes) << 20);
        const std::string command =
            kind == Kind::Ext4 ? "mkfs.ext4 -q -F -U 3b9d7a52-5f2e-4c8e-9a61-0d2c4b6e8f10 -E "
                                 "hash_seed=3b9d7a52-5f2e-4c8e-9a61-0d2c4b6e8f10 " +
                                     file_
                               : "mkfs.vfat -i 51C0FFEE " + file_;
        made_ = runCommand(command);
        if (!made_)
            why_ = std::string("cannot make a disk image (") +
                   (kind == Kind::Ext4 ? "mkfs.ext4, e2fsprogs" : "mkfs.vfat, dosfstools") + ")";
    }

    bool ok() const { return made_; }
    const std::string& why() const { return why_; }
    Kind kind() const { return kind_; }
    const std::string& file() const { return file_; }
    // Every byte of the disk, as a raw read of the stick gives them (unmounted first).
    std::string raw() const { return TempDir::readFile(file_); }

private:
    TempDir dir_;
    Kind kind_;
    std::string file_;
    bool made_ = false;
    std::string why_;
};

class LoopMount {
public:
    // Mounts `image` on `folder` through `device` ("/dev/loopN"; empty: the first free one).
    LoopMount(const DiskImage& image, const std::string& folder, const std::string& device = {})
        : folder_(folder) {
        if (!image.ok()) {
            why_ = image.why();
            return;
        }
        const bool attached =
            device.empty()
                ? runCommand("losetup --find --show " + image.file(), &device_)
                : (device_ = device, runCommand("losetup " + device + " " + image.file()));
        attached_ = attached;
        if (!attached) {
            why_ = "cannot attach a loop device (losetup, and the privilege to use it)";
            return;
        }
        const bool fat = image.kind() == DiskImage::Kind::Fat;
        if (::mount(device_.c_str(), folder_.c_str(), fat ? "vfat" : "ext4",
                    MS_NOSUID | MS_NODEV | MS_NOEXEC, fat ? "umask=077" : nullptr) != 0) {
            why_ = std::string("cannot mount a disk image: ") + std::strerror(errno) +
                   (errno == ENODEV ? " (the system has no driver for its file system)" : "");
            detach();
            return;
        }
        mounted_ = true;
    }
    ~LoopMount() { unmount(); }
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;

    bool ok() const { return mounted_; }
    const std::string& why() const { return why_; }
    // The loop device it was mounted through, kept after unmount() for the next disk.
    const std::string& device() const { return device_; }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

    // Everything written reaches the image; the device is free again.
    void unmount() {
        if (mounted_)
            ::umount2(folder_.c_str(), 0);
        mounted_ = false;
        detach();
    }

private:
    void detach() {
        if (attached_)
            runCommand("losetup -d " + device_);
        attached_ = false;
    }

    std::string folder_;
    std::string device_;
    bool attached_ = false;
    bool mounted_ = false;
    std::string why_;
};

} // namespace qvoj::test
