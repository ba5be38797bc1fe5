// Which disks a plain data location is said to be exposed on, read from sysfs trees made up
// the way the kernel lays them out, and what opening a location there says or refuses.
#include "core/shell/ExposedMedium.h"

#include "core/shell/DataLocation.h"
#include "support/TempDir.h"
#include "support/Vault.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qvoj {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// A sysfs tree of block devices: each added at a path below devices/, with its entry under
// dev/block/ leading there, its attributes written as the kernel shows them.
struct Sysfs {
    TempDir root;

    fs::path device(const std::string& path) const {
        return fs::path(root.path()) / "devices" / path;
    }
    void attribute(const std::string& device, const std::string& name,
                   const std::string& value) const {
        const fs::path file = this->device(device) / name;
        fs::create_directories(file.parent_path());
        TempDir::writeFile(file.string(), value + "\n");
    }
    // `device` as block device `numbers` ("8:17").
    void number(const std::string& device, const std::string& numbers) const {
        fs::create_directories(this->device(device));
        fs::create_directories(fs::path(root.path()) / "dev" / "block");
        fs::create_symlink(
            fs::relative(this->device(device), fs::path(root.path()) / "dev" / "block"),
            fs::path(root.path()) / "dev" / "block" / numbers);
    }
    void slave(const std::string& upper, const std::string& lower) const {
        const fs::path link = device(upper) / "slaves" / fs::path(lower).filename();
        fs::create_directories(link.parent_path());
        fs::create_symlink(device(lower), link);
    }
    Medium of(const std::string& numbers) const {
        const auto colon = numbers.find(':');
        return DescribeBlockDevice(root.path(), unsigned(std::stoul(numbers.substr(0, colon))),
                                   unsigned(std::stoul(numbers.substr(colon + 1))));
    }
};

const std::string kUsbDisk = "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/"
                             "6:0:0:0/block/sdb";
const std::string kSataDisk = "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
const std::string kCardReader = "platform/card/block/sdc"; // removable, on no USB bus

TEST(ExposedMedium, TellsRemovablePlainDisksFromEncryptedAndFixedOnes) {
    Sysfs sys;
    // A USB stick that calls itself fixed, its first partition plain.
    sys.attribute(kUsbDisk, "removable", "0");
    sys.attribute(kUsbDisk + "/sdb1", "partition", "1");
    sys.number(kUsbDisk + "/sdb1", "8:17");
    // Its second partition under LUKS (dm-0), and LVM on top of that (dm-1).
    sys.attribute(kUsbDisk + "/sdb2", "partition", "2");
    sys.attribute("virtual/block/dm-0", "dm/uuid", "CRYPT-LUKS2-0f1e2d3c-luks-stick");
    sys.slave("virtual/block/dm-0", kUsbDisk + "/sdb2");
    sys.number("virtual/block/dm-0", "254:0");
    sys.attribute("virtual/block/dm-1", "dm/uuid", "LVM-abcdef");
    sys.slave("virtual/block/dm-1", "virtual/block/dm-0");
    sys.number("virtual/block/dm-1", "254:1");
    // A card in a reader that says it is removable; an LVM volume on it, not encrypted.
    sys.attribute(kCardReader, "removable", "1");
    sys.number(kCardReader, "8:32");
    sys.attribute("virtual/block/dm-2", "dm/uuid", "LVM-fedcba");
    sys.slave("virtual/block/dm-2", kCardReader);
    sys.number("virtual/block/dm-2", "254:2");
    // The machine's own disk, and an encrypted volume on it.
    sys.attribute(kSataDisk, "removable", "0");
    sys.attribute(kSataDisk + "/sda2", "partition", "2");
    sys.number(kSataDisk + "/sda2", "8:2");
    sys.attribute("virtual/block/dm-3", "dm/uuid", "CRYPT-LUKS2-1234-root");
    sys.slave("virtual/block/dm-3", kSataDisk + "/sda2");
    sys.number("virtual/block/dm-3", "254:3");
    // A volume whose lower device leads back to itself (a damaged tree).
    sys.attribute("virtual/block/dm-4", "dm/uuid", "LVM-loop");
    sys.slave("virtual/block/dm-4", "virtual/block/dm-4");
    sys.number("virtual/block/dm-4", "254:4");

    const std::pair<const char*, Medium> cases[] = {
        {"8:17", Medium::RemovablePlain},
        {"254:0", Medium::RemovableEncrypted},
        {"254:1", Medium::RemovableEncrypted},
        {"8:32", Medium::RemovablePlain},
        {"254:2", Medium::RemovablePlain},
        {"8:2", Medium::Fixed},
        {"254:3", Medium::Fixed},
        {"254:4", Medium::Fixed},
        {"0:45", Medium::Unknown}, // a file system of no block device (btrfs, NFS, tmpfs)
    };
    for (const auto& [numbers, medium] : cases)
        EXPECT_EQ(sys.of(numbers), medium) << numbers;
}

// A sysfs tree that puts the test's own data folder on a USB stick.
struct StickWorld {
    Sysfs sys;
    TempDir program, data;
    ProgramState state{ProgramPaths(program.path())};
    SettingsFile settings{program.file("qvoj.ini")};
    test::ScriptedUnlockUi ui;

    explicit StickWorld(bool encrypted = false) {
        struct stat st {};
        ::stat(data.path().c_str(), &st);
        const std::string numbers =
            std::to_string(::major(st.st_dev)) + ":" + std::to_string(::minor(st.st_dev));
        sys.attribute(kUsbDisk + "/sdb1", "partition", "1");
        if (encrypted) {
            sys.attribute("virtual/block/dm-0", "dm/uuid", "CRYPT-LUKS2-0f1e-luks-stick");
            sys.slave("virtual/block/dm-0", kUsbDisk + "/sdb1");
            sys.number("virtual/block/dm-0", numbers);
        } else {
            sys.number(kUsbDisk + "/sdb1", numbers);
        }
        state.SysfsRoot = sys.root.path();
    }
};

TEST(ExposedMedium, APlainLocationOnAStickIsSaidSoEachTimeItIsOpened) {
    StickWorld w;
    w.data.write("DATA401.QVJ", "");
    w.ui.drives = {w.data.path(), w.data.path()};

    EXPECT_EQ(ChooseDataLocation(w.state, w.settings, w.ui, false), ChooseResult::Opened);
    EXPECT_EQ(ChooseDataLocation(w.state, w.settings, w.ui, false), ChooseResult::Opened);

    const std::string said =
        "message:The data disk " + w.data.path() + " is a removable disk that is not encrypted";
    ASSERT_EQ(w.ui.log.size(), 4u);
    EXPECT_TRUE(w.ui.log[1].starts_with(said)) << w.ui.log[1];
    EXPECT_NE(w.ui.log[1].find("\"Encrypt Data Location...\""), std::string::npos);
    EXPECT_TRUE(w.ui.log[3].starts_with(said));
}

TEST(ExposedMedium, NothingIsSaidOfAnEncryptedVolumeOrAnEncryptedLocation) {
    StickWorld onVolume(true);
    onVolume.data.write("DATA401.QVJ", "");
    std::string notice;
    EXPECT_FALSE(OpenDataLocation(onVolume.state, onVolume.data.path(), &notice));
    EXPECT_EQ(notice, "");

    StickWorld stick;
    test::makeEncryptedLocation(stick.data.path(), "");
    stick.ui.passphrases = {test::kTestPassphrase};
    stick.settings.write("Options", "RequireEncryption", "True");
    EXPECT_FALSE(
        OpenDataLocation(stick.state, stick.data.path(), &notice, &stick.ui, &stick.settings));
    EXPECT_EQ(notice, "");
}

TEST(ExposedMedium, ASiteThatRequiresEncryptionRefusesAPlainLocationThereAndMakesNone) {
    StickWorld w;
    w.settings.write("Options", "RequireEncryption", "True");
    w.data.write("DATA401.QVJ", std::string(233, 'x'));
    w.ui.drives = {w.data.path()};

    EXPECT_EQ(ChooseDataLocation(w.state, w.settings, w.ui, false), ChooseResult::Returned);
    ASSERT_EQ(w.ui.log.size(), 2u);
    EXPECT_NE(w.ui.log[1].find("RequireEncryption"), std::string::npos) << w.ui.log[1];
    EXPECT_TRUE(w.state.DataPath.empty());
    EXPECT_EQ(w.state.ClientCount, 0);

    // A folder without a client file is not given a plain one there either.
    const std::string fresh = w.data.file("fresh");
    fs::create_directory(fresh);
    w.ui.drives = {fresh};
    EXPECT_EQ(ChooseDataLocation(w.state, w.settings, w.ui, false), ChooseResult::Returned);
    EXPECT_FALSE(fs::exists(fresh + "/DATA401.QVJ"));
    EXPECT_NE(w.ui.log.back().find("RequireEncryption"), std::string::npos);
}

} // namespace
} // namespace qvoj
