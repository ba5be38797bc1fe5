// The court history screen's rules: the values an item accepts, the order "Information OK"
// checks them in, the full-field rule, and what accepting and cancelling leave in memory and on
// file.
#include "core/clients/CourtHistory.h"

#include "core/base/FileSystem.h"
#include "core/base/Text.h"
#include "support/ClientsOnFile.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

using test::ClientsOnFile;
using test::FakeFileSystem;
using test::sampleClient;

// Item 1 accepts 5 to 99. The other items accept 0 to 99, yet "00" is refused while "05" passes.
// Every item also takes n as "N", and a leading blank is trimmed. Unlike the information screen, a
// refused value is left as typed.
TEST(CheckCourtItem, AgeFrom5AndCountsFrom0To99OrN) {
    const struct {
        int item;
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {
        {1, "4", false, "4"},
        {1, "5", true, "5"},
        {1, "05", true, "05"},
        {1, "99", true, "99"},
        {1, "n", true, "N"},
        {1, " 7", true, "7"},
        {1, "", false, ""},
        {1, "x", false, "x"},
        {2, "0", true, "0"},
        {2, "00", false, "00"},
        {2, "-1", false, "-1"},
        {2, "05", true, "05"},
        {2, "99", true, "99"},
        {6, "n", true, "N"},
        {6, " 3", true, "3"},
        {10, "a", false, "a"},
        {10, "", false, ""},
        // Read by the scoring engine as 0 while meaning another number: refused.
        {3, "+5", false, "+5"},
        {3, ".5", false, ".5"},
        {3, "1a", false, "1a"},
    };
    for (const auto& c : cases) {
        const CourtCheck check = CheckCourtItem(c.item, c.typed);
        EXPECT_EQ(check.accepted, c.accepted) << c.item << " " << c.typed;
        EXPECT_EQ(check.value, c.shown) << c.item << " " << c.typed;
    }
}

// Item 6 is checked before all others, then item 1, then items 2 to 10 in order. For example, {2,
// 10} reports 2, and refusing every item but 6 reports 1.
TEST(AcceptCourtHistory, ReportsConfinementFirstThenTheAgeThenTheOtherItems) {
    const struct {
        std::vector<int> refused; // items holding a refused value; the others hold "1"
        std::optional<int> first;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6},
        {{1, 2, 3, 4, 5, 7, 8, 9, 10}, 1},
        {{2, 10}, 2},
        {{10}, 10},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        ClientsOnFile data({sampleClient("Ann")});
        CourtValues v;
        // Every item starts valid; each listed item is emptied, which CheckCourtItem refuses.
        v.fill("7");
        for (int item : c.refused)
            v[static_cast<std::size_t>(item - 1)] = "";
        EXPECT_EQ(AcceptCourtHistory(data.state, 1, true, v), c.first) << c.refused.size();
    }
}

// A count field holds two characters. At length 2, a key is refused unless both characters are
// selected (and so replaced) or the key is a backspace. Shorter fields take any key.
TEST(CountFieldRefusesKey, AFullFieldTakesNoMoreUnlessAllOfItIsReplaced) {
    const struct {
        int length, selected;
        bool backspace, refused;
    } cases[] = {
        {0, 0, false, false}, {1, 0, false, false}, {2, 0, false, true},
        {2, 1, false, true},  {2, 2, false, false}, {2, 0, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountFieldRefusesKey(c.length, c.selected, c.backspace), c.refused)
            << c.length << "/" << c.selected << "/" << c.backspace;
}

TEST(AcceptCourtHistory, EditingRewritesExactlyTheCurrentRecord) {
    ClientRecord stored = sampleClient("Bob");
    stored.set(Field::Probation, " 4"); // shown trimmed, and held trimmed from then on
    ClientsOnFile data({sampleClient("Ann"), stored, sampleClient("Cy")});
    const std::string before = data.file();
    data.state.CurrentClient = 2;

    // GetCourtData trims " 4" to "4" and stores it left-aligned ("4 ") in memory, without writing
    // to the file.
    CourtValues v = GetCourtData(data.state, 2);
    EXPECT_EQ(v[1], "4");
    EXPECT_EQ(data.state.current().get(Field::Probation), "4 ");
    EXPECT_EQ(data.file(), before); // loading writes nothing

    // The typed values are normalized on accept: "n" becomes "N" and " 4" becomes "4", while "05"
    // is kept.
    v = {"12", "n", "0", "05", "99", "3", "N", "1", "2", " 4"};
    ASSERT_EQ(AcceptCourtHistory(data.state, 2, true, v), std::nullopt);
    const char* counts[] = {"12", "N", "0", "05", "99", "3", "N", "1", "2", "4"};
    ClientRecord expected = stored;
    for (std::size_t i = 0; i < kCourtFields.size(); ++i)
        expected.set(kCourtFields[i], counts[i]);
    EXPECT_EQ(data.state.current(), expected);
    // Records are fixed-length, so slot 2 fills bytes kRecordLength to 2*kRecordLength. Only that
    // range differs from the file before the accept.
    EXPECT_EQ(data.file(), before.substr(0, kRecordLength) + std::string(expected.bytes()) +
                               before.substr(2 * kRecordLength));
}

TEST(AcceptCourtHistory, ANewClientsCountsStayInMemory) {
    ClientsOnFile data({sampleClient("Ann")});
    const std::string before = data.file();
    data.state.CurrentClient = 2; // started by the client information screen
    CourtValues v;
    v.fill("7");
    // With editing false the counts go into the in-memory record only; no write is attempted.
    ASSERT_EQ(AcceptCourtHistory(data.state, 2, false, v), std::nullopt);
    EXPECT_EQ(data.state.current().get(Field::Assaults), "7 ");
    EXPECT_EQ(data.file(), before);
    EXPECT_EQ(data.fs.calls(FakeFileSystem::Op::Write), 0);
}

TEST(AcceptCourtHistory, AFailedWriteLeavesMemoryAndFileAsTheyWere) {
    ClientsOnFile data({sampleClient("Ann")});
    const std::string before = data.file();
    const ClientRecord inMemory = data.state.current();
    CourtValues v;
    v.fill("9");
    // Every write fails with EIO; accept throws FileError and leaves both memory and file as they
    // were.
    data.fs.fail(FakeFileSystem::Op::Write, EIO);
    EXPECT_THROW(AcceptCourtHistory(data.state, 1, true, v), FileError);
    EXPECT_EQ(data.state.current(), inMemory);
    EXPECT_EQ(data.file(), before);
}

} // namespace
} // namespace qvoj
