/*
 * Checks the client file as a run of 233-byte records, held in memory in
 * ProgramState.ClientRecords with slots numbered from 1, together with the calls that load, store
 * and add them. A FakeFileSystem sits between the code and a temporary folder, so a test can fail
 * one operation, read the log of operations, or change the file just before a chosen step. Loading
 * sets ClientCount, CurrentClient and ClientFileIdentity. Saves are checked against what was
 * loaded and refused with DataDiskChanged when the file on disk is no longer that file. A failed
 * save leaves both the table and the file as they were.
 */
#include "core/clients/ClientFile.h"

#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace qvoj {
namespace {

// Each field has a fixed width. Longer text is cut: 30 characters become the first 25 of Name.
// Shorter text is padded with blanks: "16" becomes "16 " in a 3-wide Age, and "7" becomes "7 " in
// Probation. Whatever is set, the record stays 233 bytes.
TEST(ClientRecord, SettersCutToWidthAndPadWithBlanks) {
    ClientRecord r;
    r.set(Field::Name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    r.set(Field::Age, "16");
    r.set(Field::Probation, "7");
    EXPECT_EQ(r.get(Field::Name), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(r.get(Field::Age), "16 ");
    EXPECT_EQ(r.get(Field::Probation), "7 ");
    EXPECT_EQ(r.bytes().size(), 233u);
}

using test::FakeFileSystem;
using test::TempDir;

// Record n carries its number in Name and in every answer position, so a record read into
// the wrong slot, or bytes taken from the wrong place, show.
std::string recordBytes(int n) {
    ClientRecord r;
    r.set(Field::Name, "Client " + std::to_string(n));
    // The answer digit is n % 10, so records 1 and 11 share their answers; the Name tells them
    // apart.
    r.set(Field::Answers, std::string(kItemCount, static_cast<char>('0' + n % 10)));
    return std::string(r.bytes());
}

std::string fileOf(int records) {
    std::string bytes;
    for (int n = 1; n <= records; ++n)
        bytes += recordBytes(n);
    return bytes;
}

// Each test gets its own folder, used both as the program folder and as the data folder, and a
// FakeFileSystem that the state reaches the disk through.
struct ClientFileFixture {
    TempDir dir;
    FakeFileSystem fs;
    ProgramState state{ProgramPaths(dir.path()), fs};

    ClientFileFixture() {
        state.DataPath = dir.path();
        state.ClientFilePath = dir.file(kClientFileName);
    }
    std::string file() const { return dir.read(kClientFileName); }
    // Writes the bytes under the client file's name, then loads them, so the state starts from
    // exactly those bytes.
    void load(const std::string& bytes) {
        dir.write(kClientFileName, bytes);
        LoadClientFile(state);
    }
};

// A trailing piece of 117 bytes or more counts as a record; one of 116 or fewer is dropped. So 699
// + 117 = 816 bytes gives 3 whole records plus a counted fourth, and 51 × 233 + 116 gives 51. An
// empty file gives count 0 and no current client.
TEST(LoadClientFile, CountsRecordsRoundingATrailingPiece) {
    struct Case {
        std::size_t length;
        int count;
    } cases[] = {
        {0, 0}, {699, 3}, {699 + 116, 3}, {699 + 117, 4}, {51 * 233 + 116, 51},
    };
    for (const auto& c : cases) {
        ClientFileFixture f;
        f.load(fileOf(52).substr(0, c.length));
        EXPECT_EQ(f.state.ClientCount, c.count) << c.length;
        EXPECT_EQ(f.state.CurrentClient, c.count > 0 ? 1 : 0) << c.length;
        for (int n = 1; n <= c.count; ++n) {
            const std::string expected = recordBytes(n);
            // The bytes of slot n that the cut file still holds. For 816 bytes and n = 4 this is
            // 816 − 699 = 117, so slot 4 is the first 117 bytes of record 4 followed by 116
            // blanks.
            const std::size_t present = std::min<std::size_t>(233, c.length - (n - 1) * 233u);
            // Bytes of a counted trailing piece that the file does not have read as blanks.
            EXPECT_EQ(f.state.ClientRecords[n].bytes(),
                      expected.substr(0, present) + std::string(233 - present, ' '))
                << c.length << " slot " << n;
        }
    }
}

// The earlier load of two records must survive the failed load. The error carries ENOENT, no empty
// file is made in its place, and count and table stay as loaded.
TEST(LoadClientFile, MissingFileIsAnErrorAndNothingIsCreated) {
    ClientFileFixture f;
    f.load(fileOf(2));
    const auto before = f.state.ClientRecords;
    std::filesystem::remove(f.state.ClientFilePath);
    try {
        LoadClientFile(f.state);
        FAIL() << "a missing client file was loaded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), ENOENT);
    }
    EXPECT_FALSE(std::filesystem::exists(f.state.ClientFilePath));
    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(f.state.ClientRecords, before);
}

TEST(LoadClientFile, IncompleteLastRecordIsToldOnceAndSavedAsLoaded) {
    struct Case {
        std::size_t tail;
        int count;
        const char* told;
    } cases[] = {{0, 2, ""}, {150, 3, "incomplete: only 150 of its 233"}, {40, 2, "ends with 40"}};
    for (const auto& c : cases) {
        ClientFileFixture f;
        f.dir.write(kClientFileName, fileOf(3).substr(0, 2 * 233 + c.tail));
        const std::string told = LoadClientFile(f.state);
        EXPECT_EQ(f.state.ClientCount, c.count) << c.tail;
        if (*c.told == '\0') {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        }

        // What is in memory is what the next save stores: the piece blank-filled, or left out.
        PutClientRecord(f.state, 1);
        std::string expected;
        for (int n = 1; n <= c.count; ++n)
            expected += f.state.ClientRecords[n].bytes();
        EXPECT_EQ(f.file(), expected) << c.tail;
        EXPECT_EQ(LoadClientFile(f.state), "");
    }
}

TEST(LoadClientFile, LinksAndPipesAreRefusedUnread) {
    ClientFileFixture f;
    TempDir elsewhere;
    elsewhere.write("victim", fileOf(1));
    std::filesystem::create_symlink(elsewhere.file("victim"), f.state.ClientFilePath);
    // The file behind the link is never loaded, and the count stays 0.
    EXPECT_THROW(LoadClientFile(f.state), ClientFileRefused);
    EXPECT_EQ(f.state.ClientCount, 0);

    std::filesystem::remove(f.state.ClientFilePath);
    ASSERT_EQ(::mkfifo(f.state.ClientFilePath.c_str(), 0600), 0);
    try {
        LoadClientFile(f.state); // must not wait for a writer
        FAIL() << "a pipe was loaded";
    } catch (const ClientFileRefused& e) {
        EXPECT_NE(std::string(e.what()).find("not a plain file"), std::string::npos) << e.what();
    }
}

TEST(ClientFile, ASaveReplacesTheWholeFileAndReachesTheDiskBeforeItCounts) {
    ClientFileFixture f;
    f.load(fileOf(3));
    f.fs.clearLog();
    f.state.ClientRecords[2].set(Field::Age, "17");
    PutClientRecord(f.state, 2);

    using Op = FakeFileSystem::Op;
    // Status, Info and CopyAccess calls are left out, so only the steps whose order matters are
    // compared. The name renamed from is kept as the temporary file's.
    std::vector<Op> steps;
    std::string temp;
    for (const auto& c : f.fs.log())
        if (c.op != Op::Status && c.op != Op::Info && c.op != Op::CopyAccess) {
            steps.push_back(c.op);
            if (c.op == Op::Rename)
                temp = c.from;
        }
    // Checked against what was loaded, written in full and synced under another name, checked
    // again, then renamed over the file, then the folder synced so the rename lasts: a power
    // cut at any step leaves one whole file. Only then are the old file's bytes erased (it
    // was opened, and given a name of its own for the next start to find should the program
    // stop, before the rename): before, a power cut could bring it back.
    EXPECT_EQ(steps, (std::vector<Op>{Op::ReadRegular, Op::CreateUnique, Op::Write, Op::Sync,
                                      Op::Close, Op::ReadRegular, Op::OpenInPlace, Op::Link,
                                      Op::Rename, Op::SyncFolder, Op::Erase, Op::Remove}));
    // The temporary file's name starts with the client file's path and a dot, so it lives in the
    // same folder and the rename stays within one file system.
    EXPECT_EQ(temp.rfind(f.dir.file("DATA401.QVJ."), 0), 0u) << temp;
    // After the save only the client file remains: no temporary file and no named old version.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 1);
    EXPECT_EQ(f.file().size(), 3u * 233);
}

TEST(ClientFile, ASaveNeverLandsInAFileOtherThanTheOneLoaded) {
    using Op = FakeFileSystem::Op;
    // Another disk's client file of the same length, put in place under the same name (made
    // beside it first, so it cannot be given the old file's inode number).
    const std::string othersFile = fileOf(4).replace(0, 8, "Other 1 ");
    const auto swapIn = [&](ClientFileFixture& f) {
        f.dir.write("other", othersFile);
        std::filesystem::rename(f.dir.file("other"), f.state.ClientFilePath);
    };
    struct Case {
        const char* what;
        Op when; // the change happens just before the save's first step of this kind
        std::function<void(ClientFileFixture&)> change;
        const char* fileAfter; // "" for no file
    } cases[] = {
        {"removed", Op::Status, [](auto& f) { std::filesystem::remove(f.state.ClientFilePath); },
         ""},
        {"another disk's file in its place", Op::Status, swapIn, "other"},
        {"swapped while the save was under way", Op::Sync, swapIn, "other"},
        {"grown by someone else", Op::Status,
         [](auto& f) { f.dir.write(kClientFileName, fileOf(5)); }, "grown"},
    };
    for (const auto& c : cases) {
        ClientFileFixture f;
        f.load(fileOf(4));
        const auto table = f.state.ClientRecords;
        bool done = false;
        // The change runs once, before the first call of the chosen operation; later calls of that
        // operation in the same save run unchanged.
        f.fs.before(c.when, [&] {
            if (!done)
                c.change(f);
            done = true;
        });
        ClientRecord edited = f.state.ClientRecords[3];
        edited.set(Field::Age, "15");
        try {
            StoreClientRecord(f.state, 3, edited);
            ADD_FAILURE() << c.what << ": saved";
        } catch (const DataDiskChanged& e) {
            EXPECT_NE(std::string(e.what()).find("changed or removed"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(f.state.ClientFilePath), std::string::npos);
        }
        // A refused save leaves the table and the count as loaded, and the file as the other party
        // left it: gone, the other disk's, or the grown five records.
        EXPECT_TRUE(f.state.ClientRecords == table) << c.what;
        EXPECT_EQ(f.state.ClientCount, 4) << c.what;
        const std::string after = c.fileAfter;
        EXPECT_EQ(std::filesystem::exists(f.state.ClientFilePath), !after.empty()) << c.what;
        if (after == "other") {
            EXPECT_TRUE(f.file() == othersFile) << c.what;
        } else if (after == "grown") {
            EXPECT_TRUE(f.file() == fileOf(5)) << c.what;
        }
        // Nothing of the refused save is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}),
                  after.empty() ? 0 : 1)
            << c.what;
    }
}

TEST(ClientFile, ASaveRefusesAFileOfTheSameIdentityHoldingOtherBytes) {
    // Device, inode and length say too little: two disks prepared alike hold their client
    // files under the same inode at the same mount point, and a second copy of the program
    // that saves twice brings the inode round again. Only the bytes tell.
    struct Case {
        const char* what;
        std::function<std::string(ClientFileFixture&)> change; // returns what the disk holds
    } cases[] = {
        {"a disk made alike put in its place",
         [](ClientFileFixture& f) {
             std::string other = fileOf(4);
             other.replace(0, 8, "Other 1 ");
             f.dir.write("other", other);
             std::filesystem::rename(f.dir.file("other"), f.state.ClientFilePath);
             return other;
         }},
        {"a second copy of the program saved twice",
         [](ClientFileFixture& f) {
             ProgramState second(ProgramPaths(f.dir.path()), f.fs);
             second.DataPath = f.state.DataPath;
             second.ClientFilePath = f.state.ClientFilePath;
             LoadClientFile(second);
             for (int slot : {1, 2}) {
                 ClientRecord r = second.ClientRecords[std::size_t(slot)];
                 r.set(Field::Name, "Second copy's edit");
                 // Two saves by the second copy, one per slot, each replacing the file.
                 StoreClientRecord(second, slot, r);
             }
             return f.file();
         }},
    };
    for (const Case& c : cases) {
        ClientFileFixture f;
        // Every file reported with one identity leaves only the bytes to tell the loaded file from
        // the changed one. The check below makes sure the length matches too.
        f.fs.giveEveryFileOneIdentity();
        f.load(fileOf(4));
        const auto table = f.state.ClientRecords;
        const std::string onDisk = c.change(f);
        ASSERT_EQ(f.fs.status(f.state.ClientFilePath)->size, f.state.ClientFileIdentity->size);

        ClientRecord edited = f.state.ClientRecords[3];
        edited.set(Field::Age, "15");
        EXPECT_THROW(StoreClientRecord(f.state, 3, edited), DataDiskChanged) << c.what;
        EXPECT_TRUE(f.state.ClientRecords == table) << c.what;
        // The refused save loses none of the other side's bytes.
        EXPECT_TRUE(f.file() == onDisk) << c.what; // nothing of theirs lost
    }
}

TEST(ClientFile, OwnSavesKeepTheFileKnown) {
    ClientFileFixture f;
    f.load(fileOf(1));
    for (int n = 2; n <= 4; ++n) {
        StartNewClient(f.state, "03/04/2026");
        f.state.current().set(Field::Name, "Client " + std::to_string(n));
        CommitNewClient(f.state);
    }
    // After three commits, each replacing the file, a store still succeeds. Each save records the
    // new file as the known one, so the program's own saves are never taken for a change.
    StoreClientRecord(f.state, 1, f.state.ClientRecords[1]);
    EXPECT_EQ(f.state.ClientCount, 4);
    EXPECT_EQ(f.file().size(), 4u * 233);
}

TEST(ClientFile, NewFilesAreTheOwnersOnlyAndAFileKeepsItsPermissions) {
    struct Case {
        mode_t umask;
        std::optional<std::filesystem::perms> existing;
        std::filesystem::perms expected;
    } cases[] = {
        {022, std::nullopt, std::filesystem::perms(0600)},
        {0277, std::nullopt, std::filesystem::perms(0400)}, // a stricter umask is respected
        {022, std::filesystem::perms(0640), std::filesystem::perms(0640)},
        {077, std::filesystem::perms(0600), std::filesystem::perms(0600)},
    };
    for (const auto& c : cases) {
        ClientFileFixture f;
        // The umask is set only around the create or save and restored before the check, so it
        // does not reach later cases or tests.
        const mode_t old = ::umask(c.umask);
        if (c.existing) {
            f.load(fileOf(1));
            std::filesystem::permissions(f.state.ClientFilePath, *c.existing);
            PutClientRecord(f.state, 1);
        } else {
            CreateClientFile(f.fs, f.state.ClientFilePath);
        }
        ::umask(old);
        EXPECT_EQ(std::filesystem::status(f.state.ClientFilePath).permissions(), c.expected)
            << std::oct << c.umask;
    }
}

TEST(ClientFile, ClientFileIsFoundInAnyLetterCaseWhenItIsTheOnlyOne) {
    ClientFileFixture f;
    // With no file there, the exact name is returned. A single file in another letter case is
    // found. Two case variants with no exact name are refused. Once the exact name exists it wins
    // over the others.
    EXPECT_EQ(FindClientFile(f.fs, f.dir.path()), f.dir.file("DATA401.QVJ")); // none there
    f.dir.write("data401.qvj", fileOf(1));
    EXPECT_EQ(FindClientFile(f.fs, f.dir.path()), f.dir.file("data401.qvj"));
    f.dir.write("Data401.Qvj", fileOf(2));
    EXPECT_THROW(FindClientFile(f.fs, f.dir.path()), ClientFileRefused);
    f.dir.write("DATA401.QVJ", fileOf(3)); // the exact name wins
    EXPECT_EQ(FindClientFile(f.fs, f.dir.path()), f.dir.file("DATA401.QVJ"));
}

TEST(LoadClientFile, MoreThan51RecordsAreRefusedAndTheTableStays) {
    ClientFileFixture f;
    f.load(fileOf(2));
    const auto before = f.state.ClientRecords;

    // 51 × 233 + 117 = 12000 bytes. The 117-byte tail rounds up to a 52nd record, one past the
    // limit, so the load is refused. The message names the path and the 12000.
    const std::string overfull = fileOf(51) + recordBytes(52).substr(0, 117);
    f.dir.write(kClientFileName, overfull);
    try {
        LoadClientFile(f.state);
        FAIL() << "a file of 52 records was loaded";
    } catch (const ClientFileRefused& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(f.state.ClientFilePath), std::string::npos) << message;
        EXPECT_NE(message.find(std::to_string(overfull.size())), std::string::npos) << message;
    }
    // The refusal comes before anything of the table is replaced: count, current and records stay
    // from the two-record load, and the file is not touched.
    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(f.state.CurrentClient, 1);
    EXPECT_EQ(f.state.ClientRecords, before);
    EXPECT_EQ(f.file(), overfull);
}

TEST(PutClientRecord, NewSlotAppendsExistingSlotRewritesOnlyItsBytes) {
    ClientFileFixture f;
    f.load(fileOf(3));
    const std::string before = f.file();

    f.state.ClientRecords[2].set(Field::Age, "17");
    PutClientRecord(f.state, 2);
    std::string expected = before;
    // Rewriting slot 2 changes bytes 233 to 465 only.
    expected.replace(233, 233, f.state.ClientRecords[2].bytes());
    EXPECT_EQ(f.file(), expected);

    f.state.ClientRecords[4] = ClientRecord::fromBytes(recordBytes(4));
    // Slot 4 is one past the count of 3, so its record is appended to the end of the file.
    PutClientRecord(f.state, 4);
    EXPECT_EQ(f.file(), expected + recordBytes(4));
}

TEST(ClientFile, FailedWriteLeavesMemoryAndFileAsTheyWere) {
    ClientFileFixture f;
    f.load(fileOf(2));
    const std::string before = f.file();
    const auto table = f.state.ClientRecords;
    f.fs.fail(FakeFileSystem::Op::Write, ENOSPC, 1);

    ClientRecord edited = f.state.ClientRecords[1];
    edited.set(Field::Age, "15");
    EXPECT_THROW(StoreClientRecord(f.state, 1, edited), FileError);
    EXPECT_EQ(f.state.ClientRecords, table);
    EXPECT_EQ(f.file(), before);

    // A new client that cannot be written is not counted and can be committed again.
    f.fs.fail(FakeFileSystem::Op::Sync, EIO, 1);
    StartNewClient(f.state, "03/04/2026");
    f.state.current().set(Field::Name, "New One");
    const ClientRecord entered = f.state.current();
    EXPECT_THROW(CommitNewClient(f.state), FileError);
    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(f.state.CurrentClient, 3);
    EXPECT_EQ(f.state.ClientRecords[3], entered);
    EXPECT_EQ(f.file(), before);

    CommitNewClient(f.state);
    EXPECT_EQ(f.state.ClientCount, 3);
    EXPECT_EQ(f.file(), before + std::string(entered.bytes()));
}

TEST(ClientFile, NoNewClientOnceTheFileHolds51) {
    ClientFileFixture f;
    f.load(fileOf(51));
    // With 51 on file no new client can start, by either path, and the file is left alone.
    EXPECT_FALSE(CanAddClient(f.state));
    EXPECT_THROW(StartNewClient(f.state, "03/04/2026"), ClientFileRefused);
    EXPECT_THROW(AddNonDeviantClient(f.state, "03/04/2026"), ClientFileRefused);
    EXPECT_EQ(f.file(), fileOf(51));
}

TEST(ClientFile, NonDeviantClientIsCommittedWithItsFixedAnswers) {
    ClientFileFixture f;
    f.load(fileOf(1));
    // Bytes left in the slot past the count must not leak into the new record.
    f.state.ClientRecords[2].set(Field::DOB, "01/02/2010"); // a stranger's, left in the slot
    AddNonDeviantClient(f.state, "03/04/2026");

    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(f.state.CurrentClient, 2);
    const ClientRecord& r = f.state.ClientRecords[2];
    std::string expected = "Nondeviant Test          " // Name
                           "16 113000-00-0000"         // Age, codes, ID
                           "03/04/2026"                // TestDate
                           "N         "                // DOB: its own, not the slot's
                           "N N N 0 0 0 0 0 0 0 ";     // court items
    // The fixed answers are followed by "00", and the record is appended after record 1, which is
    // unchanged.
    expected += std::string(kNonDeviantAnswers) + "00";
    EXPECT_EQ(r.bytes(), expected);
    EXPECT_EQ(f.file(), recordBytes(1) + expected);
}

} // namespace
} // namespace qvoj
