#include "core/clients/ClientFile.h"

#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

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
    r.set(Field::Answers, std::string(kItemCount, static_cast<char>('0' + n % 10)));
    return std::string(r.bytes());
}

std::string fileOf(int records) {
    std::string bytes;
    for (int n = 1; n <= records; ++n)
        bytes += recordBytes(n);
    return bytes;
}

struct ClientFileFixture {
    TempDir dir;
    FakeFileSystem fs;
    ProgramState state{ProgramPaths(dir.path()), fs};

    ClientFileFixture() {
        state.DataPath = dir.path();
        state.ClientFilePath = dir.file(kClientFileName);
    }
    std::string file() const { return dir.read(kClientFileName); }
    void load(const std::string& bytes) {
        dir.write(kClientFileName, bytes);
        LoadClientFile(state);
    }
};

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
            const std::size_t present = std::min<std::size_t>(233, c.length - (n - 1) * 233u);
            // Bytes of a counted trailing piece that the file does not have read as blanks.
            EXPECT_EQ(f.state.ClientRecords[n].bytes(),
                      expected.substr(0, present) + std::string(233 - present, ' '))
                << c.length << " slot " << n;
        }
    }
}

TEST(LoadClientFile, MissingFileIsCreatedEmpty) {
    ClientFileFixture f;
    LoadClientFile(f.state);
    EXPECT_EQ(f.state.ClientCount, 0);
    EXPECT_EQ(f.state.CurrentClient, 0);
    EXPECT_TRUE(std::filesystem::exists(f.state.ClientFilePath));
    EXPECT_EQ(f.file(), "");
}

TEST(LoadClientFile, MoreThan51RecordsAreRefusedAndTheTableStays) {
    ClientFileFixture f;
    f.load(fileOf(2));
    const auto before = f.state.ClientRecords;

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
    expected.replace(233, 233, f.state.ClientRecords[2].bytes());
    EXPECT_EQ(f.file(), expected);

    f.state.ClientRecords[4] = ClientRecord::fromBytes(recordBytes(4));
    PutClientRecord(f.state, 4);
    EXPECT_EQ(f.file(), expected + recordBytes(4));
}

TEST(ClientFile, FailedWriteLeavesMemoryAndFileAsTheyWere) {
    ClientFileFixture f;
    f.load(fileOf(2));
    const std::string before = f.file();
    const auto table = f.state.ClientRecords;
    f.fs.fail(FakeFileSystem::Op::WriteAt, ENOSPC, 1);

    ClientRecord edited = f.state.ClientRecords[1];
    edited.set(Field::Age, "15");
    EXPECT_THROW(StoreClientRecord(f.state, 1, edited), FileError);
    EXPECT_EQ(f.state.ClientRecords, table);
    EXPECT_EQ(f.file(), before);

    // A new client that cannot be written is not counted and can be committed again.
    f.fs.fail(FakeFileSystem::Op::WriteAt, EIO, 1);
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

TEST(ClientFile, AbandonedNewClientLeavesTheFileAndFreesTheSlot) {
    ClientFileFixture f;
    f.load(fileOf(2));
    const std::string before = f.file();

    EXPECT_EQ(StartNewClient(f.state, "03/04/2026"), 3);
    f.state.current().set(Field::Name, "Given Up");
    f.state.current().set(Field::Probation, "4");
    AbandonNewClient(f.state);
    EXPECT_EQ(f.file(), before);
    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(f.state.CurrentClient, 1);
    EXPECT_EQ(f.state.ClientRecords[3], ClientRecord());

    EXPECT_EQ(StartNewClient(f.state, "03/05/2026"), 3);
    const ClientRecord& r = f.state.current();
    EXPECT_EQ(r.get(Field::Answers), std::string(kItemCount, '0'));
    EXPECT_EQ(r.get(Field::TestDate), "03/05/2026");
    EXPECT_EQ(r.get(Field::EditCount), "0");
    EXPECT_EQ(r.get(Field::NameDeleted), "0");
    EXPECT_EQ(r.get(Field::Probation), "  "); // nothing of the abandoned client
}

TEST(ClientFile, NoNewClientOnceTheFileHolds51) {
    ClientFileFixture f;
    f.load(fileOf(51));
    EXPECT_FALSE(CanAddClient(f.state));
    EXPECT_THROW(StartNewClient(f.state, "03/04/2026"), ClientFileRefused);
    EXPECT_THROW(AddNonDeviantClient(f.state, "03/04/2026"), ClientFileRefused);
    EXPECT_EQ(f.file(), fileOf(51));
}

TEST(ClientFile, NonDeviantClientIsCommittedWithItsFixedAnswers) {
    ClientFileFixture f;
    f.load(fileOf(1));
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
    expected += std::string(kNonDeviantAnswers) + "00";
    EXPECT_EQ(r.bytes(), expected);
    EXPECT_EQ(f.file(), recordBytes(1) + expected);
}

} // namespace
} // namespace qvoj
