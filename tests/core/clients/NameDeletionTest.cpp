#include "core/clients/NameDeletion.h"

#include "core/clients/ClientFile.h"
#include "support/ClientsOnFile.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace qvoj {
namespace {

using test::FakeFileSystem;

ClientRecord client(const std::string& name, const std::string& deleted) {
    ClientRecord r;
    r.set(Field::Name, name);
    r.set(Field::Age, "15");
    r.set(Field::ID, "123-45-6789");
    r.set(Field::Answers, std::string(kItemCount, '2'));
    r.set(Field::EditCount, "1");
    r.set(Field::NameDeleted, deleted);
    return r;
}

std::vector<ClientRecord> originalClients() {
    return {
        client("Ann Lee  Smith", "0"),
        client("Q#r", "1"), // deleted before: left alone
        client("", "0"),    // a blank name: only the flag changes
        client("ABCDEFGHIJKLMNOPQRSTUVWXY", "0"),
        client("Jos\xE9 Pe\xF1"
               "a",
               "0"), // single-byte accented letters
    };
}

struct Fixture : test::ClientsOnFile {
    std::vector<ClientRecord> original = originalClients();
    Fixture() : ClientsOnFile(originalClients()) {}
};

void expectErased(const ClientRecord& before, const ClientRecord& after) {
    const std::string was = before.get(Field::Name);
    const std::string now = after.get(Field::Name);
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (was[i] == ' ') {
            EXPECT_EQ(now[i], ' ') << "position " << i;
        } else {
            EXPECT_NE(now[i], was[i]) << "position " << i;
            EXPECT_GE(now[i], '!');
            EXPECT_LE(now[i], '~');
        }
    }
    EXPECT_EQ(after.get(Field::NameDeleted), "1");
    // Nothing but the name and the flag changes.
    ClientRecord rest = after;
    rest.set(Field::Name, was);
    rest.set(Field::NameDeleted, before.get(Field::NameDeleted));
    EXPECT_EQ(rest, before);
}

TEST(DeleteClientNames, ErasesEachNameOnceKeepingItsSpaces) {
    Fixture f;
    DeleteClientNames(f.state);

    for (int n : {1, 3, 4, 5})
        expectErased(f.original[n - 1], f.state.ClientRecords[n]);
    EXPECT_EQ(f.state.ClientRecords[2], f.original[1]);
    EXPECT_EQ(f.file(), f.table());

    // A second run finds every name deleted and writes nothing.
    const std::string once = f.table();
    const int writes = f.fs.calls(FakeFileSystem::Op::Write);
    DeleteClientNames(f.state);
    EXPECT_EQ(f.table(), once);
    EXPECT_EQ(f.file(), once);
    EXPECT_EQ(f.fs.calls(FakeFileSystem::Op::Write), writes);
}

TEST(DeleteClientNames, NamesAreWrittenOverInTheFileItselfBeforeItIsSaved) {
    // A save renames a new file over the old one and the old one's blocks go back to the disk
    // as they are: the names are first written over where they lie, and that is on the disk
    // before anything else is done.
    Fixture f;
    const FileInfo loaded = *f.state.ClientFileIdentity;
    std::optional<FileInfo> overwritten;
    f.fs.before(FakeFileSystem::Op::CreateUnique, [&] {
        overwritten = systemFileSystem().status(f.state.ClientFilePath);
        for (int n : {1, 4, 5}) // the file itself already holds the erased names
            EXPECT_EQ(f.onFile(n).get(Field::Name), f.state.ClientRecords[n].get(Field::Name));
    });
    DeleteClientNames(f.state);
    ASSERT_TRUE(overwritten);
    EXPECT_TRUE(overwritten->sameFileAs(loaded));

    using Op = FakeFileSystem::Op;
    std::vector<Op> steps;
    for (const auto& c : f.fs.log())
        if (c.op == Op::OpenInPlace || c.op == Op::WriteAt || c.op == Op::Sync ||
            c.op == Op::CreateUnique || c.op == Op::Rename)
            steps.push_back(c.op);
    // Three names (the blank one has nothing to hide, but is written all the same), synced,
    // then the save of the whole file with the flags.
    EXPECT_EQ(steps,
              (std::vector<Op>{Op::OpenInPlace, Op::WriteAt, Op::WriteAt, Op::WriteAt, Op::WriteAt,
                               Op::Sync, Op::CreateUnique, Op::Sync, Op::OpenInPlace, Op::Rename}));
}

TEST(DeleteClientNames, AFailureNeverBringsANameBackAndDeletingAgainFinishes) {
    struct Case {
        const char* what;
        FakeFileSystem::Op op;
        bool namesGone; // the names written over before the failure
    } cases[] = {
        {"the save after the names fails", FakeFileSystem::Op::Write, true},
        {"writing a name fails half way", FakeFileSystem::Op::WriteAt, false},
        {"the disk cannot be opened for writing", FakeFileSystem::Op::OpenInPlace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.fs.fail(c.op, EIO, 1);
        EXPECT_THROW(DeleteClientNames(f.state), FileError);
        // Memory follows the disk, and no record changed but in its name.
        EXPECT_EQ(f.file(), f.table());
        for (int n = 1; n <= 5; ++n) {
            ClientRecord rest = f.state.ClientRecords[n];
            rest.set(Field::Name, f.original[n - 1].get(Field::Name));
            EXPECT_EQ(rest, f.original[n - 1]) << n;
        }
        for (int n : {1, 4, 5}) {
            if (!c.namesGone)
                break;
            ClientRecord erased = f.state.ClientRecords[n];
            erased.set(Field::NameDeleted, "1");
            expectErased(f.original[n - 1], erased);
        }
        if (c.op == FakeFileSystem::Op::WriteAt) { // half of the first name is written over
            EXPECT_NE(f.state.ClientRecords[1], f.original[0]);
        }

        // (Erased twice, a character may by chance be drawn back; a whole name is not.)
        DeleteClientNames(f.state);
        for (int n : {1, 3, 4, 5}) {
            EXPECT_EQ(f.state.ClientRecords[n].get(Field::NameDeleted), "1");
            const std::string was = f.original[n - 1].get(Field::Name);
            const std::string now = f.state.ClientRecords[n].get(Field::Name);
            for (std::size_t i = 0; i < was.size(); ++i)
                EXPECT_EQ(was[i] == ' ', now[i] == ' ') << n << "@" << i;
            if (n != 3) {
                EXPECT_NE(now, was) << n;
            }
        }
        EXPECT_EQ(f.file(), f.table());
    }
}

TEST(DeleteClientNames, ErasesWhatStoppedSavesLeftInTheDataFolder) {
    Fixture f;
    // What killed saves leave (they hold names), and what only looks like it.
    const std::string names = f.file();
    for (const char* leftover :
         {"DATA401.QVJ.a1B2c3", "DATA401.R07.Zz9Yy8", "checkWriteTest.0AbCdE"})
        f.dir.write(leftover, names);
    const std::set<std::string> kept = {kClientFileName, "DATA401.QVJ.bak", "DATA401.QVJ.a1B2c3d",
                                        "notes.txt", "DATA401.R07"};
    for (const std::string& other : kept)
        if (other != kClientFileName)
            f.dir.write(other, "the supervisor's own");
    DeleteClientNames(f.state);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(f.dir.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, kept);
}

TEST(EraseName, DrawsFromEveryOtherPrintableCharacter) {
    const std::string name(25, 'M');
    std::set<char> seen;
    for (int run = 0; run < 1000; ++run)
        for (char c : EraseName(name))
            seen.insert(c);
    EXPECT_EQ(seen.count('M'), 0u);
    EXPECT_EQ(seen.size(), 93u); // "!" to "~" less "M"
}

} // namespace
} // namespace qvoj
