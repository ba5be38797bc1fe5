#include "core/clients/NameDeletion.h"

#include "core/clients/ClientFile.h"
#include "support/ClientsOnFile.h"

#include <cerrno>
#include <gtest/gtest.h>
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

TEST(DeleteClientNames, AllNamesGoInOneSaveOrNoneDo) {
    Fixture f;
    const std::string before = f.table();
    f.fs.fail(FakeFileSystem::Op::Write, EIO, 1);
    EXPECT_THROW(DeleteClientNames(f.state), FileError);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(f.state.ClientRecords[n], f.original[n - 1]) << n;
    EXPECT_EQ(f.file(), before);

    DeleteClientNames(f.state);
    EXPECT_EQ(f.fs.calls(FakeFileSystem::Op::Rename), 1);
    for (int n : {1, 3, 4, 5})
        expectErased(f.original[n - 1], f.state.ClientRecords[n]);
    EXPECT_EQ(f.file(), f.table());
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
