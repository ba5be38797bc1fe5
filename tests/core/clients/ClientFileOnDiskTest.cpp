// The client file on real disks (file systems in image files, mounted through loop devices):
// a save lands only in the file that was loaded, even where the system cannot tell two files
// apart, and deleted names are gone from the medium, not only from the file.
#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "core/clients/NameDeletion.h"
#include "core/shell/DataLocation.h"
#include "core/testing/InterruptedTest.h"
#include "support/ClientsOnFile.h"
#include "support/LoopDisk.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qvoj {
namespace {

using test::DiskImage;
using test::LoopMount;
using test::TempDir;

const std::vector<std::string> kNames = {"Quillon Marbury", "Zephrine Oduya",  "Baltasar Quenby",
                                         "Ivoria Thackett", "Mordecai Vellum", "Philippa Draxe"};

std::string clientFile(const std::string& disk) {
    std::vector<ClientRecord> records;
    for (int n = 1; n <= 6; ++n)
        records.push_back(test::sampleClient(disk + " client " + std::to_string(n)));
    return test::fileHolding(records);
}

ProgramState stateOn(const std::string& folder, const std::string& programDir) {
    ProgramState state{ProgramPaths(programDir)};
    state.DataPath = folder;
    state.ClientFilePath = folder + "/" + kClientFileName;
    return state;
}

void editAge(ProgramState& state, int slot, const std::string& age) {
    ClientRecord r = state.ClientRecords[std::size_t(slot)];
    r.set(Field::Age, age);
    StoreClientRecord(state, slot, r);
}

TEST(ClientFileOnDisk, ADiskMadeAlikeSwappedInTheDriveIsNeverWrittenTo) {
    DiskImage a(DiskImage::Kind::Ext4), b(DiskImage::Kind::Ext4);
    TempDir drive, program;
    // Each disk gets its client file first thing: the same inode and length on both.
    for (const auto& [image, name] : {std::pair{&a, "Disk A"}, std::pair{&b, "Disk B"}}) {
        LoopMount m(*image, drive.path());
        if (!m.ok())
            GTEST_SKIP() << m.why();
        TempDir::writeFile(m.file(kClientFileName), clientFile(name));
    }

    LoopMount first(a, drive.path());
    ASSERT_TRUE(first.ok()) << first.why();
    ProgramState state = stateOn(drive.path(), program.path());
    LoadClientFile(state);
    const FileInfo loaded = *state.ClientFileIdentity;
    first.unmount();
    // Disk B in the same drive: the same loop device, so the same device number.
    LoopMount second(b, drive.path(), first.device());
    if (!second.ok())
        GTEST_SKIP() << "the loop device was taken meanwhile: " << second.why();
    const FileInfo now = *systemFileSystem().status(state.ClientFilePath);
    ASSERT_TRUE(now.sameFileAs(loaded) && now.size == loaded.size)
        << "the disks differ in device, inode or length: the case is not the one to test";

    EXPECT_THROW(editAge(state, 3, "17"), DataDiskChanged);
    EXPECT_TRUE(TempDir::readFile(second.file(kClientFileName)) == clientFile("Disk B"));
}

TEST(ClientFileOnDisk, ASecondCopyOfTheProgramsNewerFileIsNeverOverwritten) {
    DiskImage disk(DiskImage::Kind::Ext4);
    TempDir drive, program;
    LoopMount m(disk, drive.path());
    if (!m.ok())
        GTEST_SKIP() << m.why();
    TempDir::writeFile(m.file(kClientFileName), clientFile("Shared"));
    ProgramState first = stateOn(drive.path(), program.path());
    ProgramState second = stateOn(drive.path(), program.path());
    LoadClientFile(first);
    LoadClientFile(second);

    // The second copy saves twice: a new inode, then (the first one freed) the first again.
    std::vector<std::uint64_t> inodes = {second.ClientFileIdentity->inode};
    editAge(second, 1, "12");
    inodes.push_back(second.ClientFileIdentity->inode);
    editAge(second, 2, "13");
    inodes.push_back(second.ClientFileIdentity->inode);
    const std::string theirs = TempDir::readFile(m.file(kClientFileName));
    if (inodes[2] != inodes[0])
        std::cout << "note: the inode did not come round (" << inodes[0] << ", " << inodes[1]
                  << ", " << inodes[2] << "); the bytes are checked all the same\n";

    EXPECT_THROW(editAge(first, 3, "14"), DataDiskChanged);
    EXPECT_TRUE(TempDir::readFile(m.file(kClientFileName)) == theirs);
}

// Every way a name reaches the disk: clients added one by one and edited (each save a new
// file), a test taken on screen (its recovery file saved after each answer, then removed), a
// save killed before its rename (its temporary file left behind), saves killed anywhere.
void fillDisk(ProgramState& state, const std::string& folder) {
    FileSystem& fs = systemFileSystem();
    CreateClientFile(fs, folder + "/" + kClientFileName);
    ASSERT_FALSE(OpenDataLocation(state, folder));
    for (const std::string& name : kNames)
        AddClient(state, test::sampleClient(name));
    editAge(state, 2, "16");

    InterruptedTest test;
    test.record = test::sampleClient(kNames[0]);
    test.language = "English";
    const std::string recovery = RecoveryFilePath(state, 1);
    const RecoverySeal seal = MakeRecoverySeal(state);
    for (int item = 1; item <= 5; ++item) {
        test.item = item;
        SaveInterruptedTest(fs, recovery, test, seal);
    }
    EraseFile(fs, recovery);

    TempDir::writeFile(folder + "/" + kClientFileName + ".k1LLed", test::tableBytes(state));

    // Saves killed at random moments, each leaving what it was doing half done: a temporary
    // file written or not, an old version replaced but not yet erased.
    std::mt19937 draw(7);
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProgramState saver = stateOn(folder, state.paths.programDir());
            LoadClientFile(saver);
            for (int n = 0;; ++n) {
                try {
                    editAge(saver, 1 + n % 6, std::to_string(10 + n % 80));
                    test.item = 1 + n % 149;
                    SaveInterruptedTest(fs, recovery, test, seal);
                } catch (...) {
                }
            }
        }
        ::usleep(1000 + draw() % 15000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EraseFile(fs, recovery); // the supervisor discards the interrupted test
}

int namesOn(const std::string& raw) {
    return int(std::count_if(kNames.begin(), kNames.end(), [&](const std::string& name) {
        return raw.find(name) != std::string::npos;
    }));
}

TEST(ClientFileOnDisk, DeletedNamesAreNowhereOnTheDisk) {
    for (const auto kind : {DiskImage::Kind::Ext4, DiskImage::Kind::Fat}) {
        const char* what = kind == DiskImage::Kind::Ext4 ? "ext4" : "FAT";
        SCOPED_TRACE(what);
        DiskImage disk(kind);
        TempDir drive, program;
        {
            LoopMount m(disk, drive.path());
            if (!m.ok()) {
                if (kind == DiskImage::Kind::Ext4)
                    GTEST_SKIP() << m.why();
                std::cout << "note: not tried on FAT: " << m.why() << "\n";
                continue;
            }
            ProgramState state = stateOn(drive.path(), program.path());
            fillDisk(state, drive.path());
        }
        // A raw read finds the names while they are in use (so it would find them after).
        ASSERT_EQ(namesOn(disk.raw()), int(kNames.size()));
        {
            LoopMount m(disk, drive.path());
            ASSERT_TRUE(m.ok()) << m.why();
            ProgramState state = stateOn(drive.path(), program.path());
            ASSERT_FALSE(OpenDataLocation(state, drive.path()));
            DeleteClientNames(state);
        }
        const std::string raw = disk.raw();
        for (const std::string& name : kNames)
            EXPECT_EQ(raw.find(name), std::string::npos) << name << " is still on the disk";
    }
}

} // namespace
} // namespace qvoj
