// The answer-sheet grids: built from the bank's English table (and refused when that table
// would put answers under the wrong items), and what each key does to the answers and the
// cursor.
#include "core/testing/AnswerSheet.h"

#include "core/testing/QuestionBank.h"
#include "core/testing/QuestionBankBuilder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

// The formats of this test's bank: 97 True/False, 33 frequency, 10 yes/no, 9 numbered.
std::vector<AnswerType> testFormats() {
    std::vector<AnswerType> f;
    for (int item = 1; item <= kItems; ++item) {
        // kBySection is built once; its first two entries are both True/False, so items that
        // sectionOf puts in either of those sections end up in a single grid.
        static constexpr AnswerType kBySection[] = {AnswerType::TrueFalse, AnswerType::TrueFalse,
                                                    AnswerType::Frequency4, AnswerType::YesNo,
                                                    AnswerType::Numbered4};
        f.push_back(kBySection[sectionOf(item)]);
    }
    return f;
}

// Builds a bank from the shipped English and Spanish tables, then checks that the formats read
// back from it match testFormats and that they fold into four grids in section order.
TEST(AnswerSheetBank, TheShippedBankGivesOneGridPerSection) {
    test::TempDir dir;
    const std::string bank = dir.file("QVOJ.mdb");
    BuildQuestionBank({std::string(QVOJ_SOURCE_DIR) + "/data/questions/English.tsv",
                       std::string(QVOJ_SOURCE_DIR) + "/data/questions/Spanish.tsv"},
                      bank);
    const std::vector<AnswerType> formats = ReadAnswerSheetFormats(bank);
    EXPECT_EQ(formats, testFormats());

    const AnswerSheet sheet(formats);
    ASSERT_EQ(sheet.grids().size(), 4u);
    const std::pair<AnswerType, int> expected[] = {{AnswerType::TrueFalse, 97},
                                                   {AnswerType::Frequency4, 33},
                                                   {AnswerType::YesNo, 10},
                                                   {AnswerType::Numbered4, 9}};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(sheet.grids()[g].type, expected[g].first) << "grid " << g;
        EXPECT_EQ(sheet.rowCount(g), expected[g].second) << "grid " << g;
    }
    // Grid rows are numbered from 1, so row 1 of grid 1 comes after the 97 True/False items: 97 +
    // 1 = 98.
    EXPECT_EQ(sheet.itemAt({1, 1}), 98);
    // 97 + 33 + 10 = 140 items come before grid 3, so item 149 is row 149 − 140 = 9 of grid 3.
    EXPECT_EQ(sheet.positionOf(149), (GridPosition{3, 9}));
}

// An English table of 149 rows as this test has them, with a change made by `damage`.
QuestionTable
englishTable(const std::function<void(std::vector<std::vector<std::string>>&)>& damage) {
    // The ANSWER2 wording is what sets an item's answer count: the cases below that swap one entry
    // for another wording get refused with a different count.
    static constexpr const char* kAnswer2[] = {"", "False", "Sometimes", "No", "Not at all"};
    std::vector<std::vector<std::string>> rows;
    for (int item = 1; item <= kItems; ++item)
        rows.push_back({std::to_string(item), kAnswer2[sectionOf(item)]});
    // Each case damages the rows before the table is built, so every refusal traces back to a
    // single change in an otherwise valid table.
    damage(rows);
    // The same bank path is passed to AnswerSheetFormats in the loop below, and each refusal must
    // name it.
    return QuestionTable("/opt/QVOJ.mdb", "English", {"ID", "ANSWER2"}, std::move(rows));
}

// Each damage changes one thing. Erasing index 40 leaves 148 rows. Swapping indexes 9 and 10 puts
// ID 11 in 1-based row 10. Index 148 is item 149.
TEST(AnswerSheetBank, ATableThatWouldMisplaceAnswersIsRefusedNamingTheBank) {
    using Rows = std::vector<std::vector<std::string>>;
    const struct {
        const char* what;
        std::function<void(Rows&)> damage;
        const char* message;
    } cases[] = {
        {"a row missing", [](Rows& r) { r.erase(r.begin() + 40); }, "has 148 rows"},
        {"a row too many",
         [](Rows& r) {
             r.push_back({"150", "Not at all"});
         },
         "has 150 rows"},
        {"two rows swapped", [](Rows& r) { std::swap(r[9], r[10]); },
         "row 10 of its \"English\" table has ID 11"},
        {"an ID missing", [](Rows& r) { r[0][0] = ""; },
         "row 1 of its \"English\" table has ID (none)"},
        {"a True/False item read as frequency", [](Rows& r) { r[4][1] = "Sometimes"; },
         "item 5 has 4 answers, but the items of section 1 have 2"},
        {"a numbered item read as yes/no", [](Rows& r) { r[148][1] = "No"; },
         "item 149 has 2 answers, but the items of section 4 have 4"},
        {"a five-answer item", [](Rows& r) { r[99][1] = "Mostly True"; },
         "item 100 has 5 answers, but the items of section 2 have 4"},
    };
    // Every case must throw QuestionBankError; if the call returns, the case fails with
    // "accepted". The message has to contain both the bank path and the case's own text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            AnswerSheetFormats(englishTable(c.damage), "/opt/QVOJ.mdb");
            ADD_FAILURE() << "accepted";
        } catch (const QuestionBankError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("The question bank /opt/QVOJ.mdb cannot be used"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
    // Another wording of the numbered answers is still a numbered item.
    EXPECT_EQ(AnswerSheetFormats(englishTable([](Rows& r) { r[148][1] = "Rarely"; }), "b").size(),
              0u + kItems);
}

// Grids are made in the order their formats first appear. Numbered4 comes first at item 1, so grid
// 0 holds items 1 and 3, and item 3 is its row 2.
TEST(AnswerSheetGrids, FollowTheOrderInWhichEachFormatFirstAppears) {
    const AnswerSheet sheet({AnswerType::Numbered4, AnswerType::TrueFalse, AnswerType::Numbered4,
                             AnswerType::Frequency5});
    ASSERT_EQ(sheet.grids().size(), 3u);
    EXPECT_EQ(sheet.grids()[0].items, (std::vector<int>{1, 3}));
    EXPECT_EQ(sheet.grids()[1].items, (std::vector<int>{2}));
    EXPECT_EQ(sheet.grids()[2].choices, 5);
    EXPECT_EQ(sheet.positionOf(3), (GridPosition{0, 2}));
}

// Each case starts from a fresh sheet. A stored value of 'x' means the key must leave the item
// unchanged.
TEST(AnswerSheetKeys, ADigitIsStoredAndTheCursorMovesOn) {
    const struct {
        const char* what;
        GridPosition at;
        char key;
        char stored;         // the code of the item at `at` afterwards
        GridPosition cursor; // afterwards
        bool beep;
    } cases[] = {
        {"1 in the True/False grid", {0, 1}, '1', '1', {0, 2}, false},
        {"2 in the True/False grid", {0, 50}, '2', '2', {0, 51}, false},
        {"3 in the True/False grid", {0, 1}, '3', 'x', {0, 1}, true},
        {"4 in the section 2 grid", {1, 1}, '4', '4', {1, 2}, false},
        {"5 in a four-answer grid", {1, 1}, '5', 'x', {1, 1}, true},
        {"3 in the yes/no grid", {2, 4}, '3', 'x', {2, 4}, true},
        {"0 takes an answer away", {3, 2}, '0', '0', {3, 3}, false},
        {"item 97 wraps to item 98", {0, 97}, '1', '1', {1, 1}, false},
        {"item 130 wraps to item 131", {1, 33}, '3', '3', {2, 1}, false},
        {"item 149 stays and beeps", {3, 9}, '2', '2', {3, 9}, true},
        {"a letter", {0, 1}, 'a', 'x', {0, 1}, true},
        {"a blank", {0, 1}, ' ', 'x', {0, 1}, true},
        {"Enter", {0, 1}, '\r', 'x', {0, 1}, true},
        {"Backspace", {0, 1}, '\b', 'x', {0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerSheet sheet(testFormats());
        // Loading 'x' into every item lets the count below spot a change to any item other than
        // the one at `at`.
        sheet.loadAnswers(std::string(kItems, 'x'));
        sheet.moveTo(c.at);
        const int item = sheet.itemAt(c.at);
        // Item 97 is the last row of grid 0, so storing there moves the cursor to row 1 of grid 1.
        // Item 149 is the last row of all, so the answer is stored but the cursor stays put and
        // beeps.
        const AnswerSheet::KeyResult r = sheet.typeCharacter(c.key);
        EXPECT_EQ(sheet.code(item), c.stored);
        EXPECT_EQ(sheet.cursor(), c.cursor);
        EXPECT_EQ(r.beep, c.beep);
        // `stored` is expected exactly when the code changed, and a '0' counts as a change.
        EXPECT_EQ(r.stored, c.stored != 'x');
        EXPECT_EQ(r.from, c.at);
        EXPECT_EQ(r.to, c.cursor);
        // No other item changed.
        EXPECT_EQ(std::count(sheet.answers().begin(), sheet.answers().end(), 'x'),
                  kItems - (c.stored != 'x' ? 1 : 0));
    }
}

// A held key: one press, then repeats of the same character.
TEST(AnswerSheetKeys, AHeldDigitAnswersTheRowItWentDownOn) {
    // A fresh sheet holds '0' for every item, which is why the first four codes read "1000".
    AnswerSheet sheet(testFormats());
    // The first press stores '1' at item 1 and moves to row 2. The repeats after it neither store
    // nor beep, even the 'x', which would beep as a first press.
    EXPECT_TRUE(sheet.typeCharacter(Keystroke{'1', false}).stored);
    for (char c : {'1', '1', 'x'}) {
        const AnswerSheet::KeyResult r = sheet.typeCharacter(Keystroke{c, true});
        EXPECT_FALSE(r.stored);
        EXPECT_FALSE(r.beep);
    }
    EXPECT_EQ(sheet.answers().substr(0, 4), "1000");
    EXPECT_EQ(sheet.cursor(), (GridPosition{0, 2}));
}

TEST(AnswerSheetKeys, FiveAnswerGridsTakeFive) {
    // The items fall into two grids, one with items 1 and 3 and one with item 2. Three '5's fill
    // all three items, whichever order the cursor visits them in.
    AnswerSheet sheet({AnswerType::TrueFalse5, AnswerType::Frequency5, AnswerType::TrueFalse5});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sheet.typeCharacter('5').stored);
    EXPECT_EQ(sheet.answers(), "555");
    sheet.moveTo({0, 1});
    // '6' is out of range even for five answers, so it beeps and the answers are left as they
    // were.
    EXPECT_TRUE(sheet.typeCharacter('6').beep);
    EXPECT_EQ(sheet.answers(), "555");
}

// Going down from the last row of a grid, or up from its first row, crosses into the next or
// previous grid. Only item 1 going up and item 149 going down beep.
TEST(AnswerSheetKeys, ArrowsMoveAcrossGridEnds) {
    const struct {
        const char* what;
        GridPosition at;
        bool down;
        GridPosition cursor;
        bool beep;
    } cases[] = {
        {"down", {0, 5}, true, {0, 6}, false},
        {"down from item 97", {0, 97}, true, {1, 1}, false},
        {"down from item 149", {3, 9}, true, {3, 9}, true},
        {"up", {0, 5}, false, {0, 4}, false},
        {"up from item 98", {1, 1}, false, {0, 97}, false},
        {"up from item 131", {2, 1}, false, {1, 33}, false},
        {"up from item 1", {0, 1}, false, {0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerSheet sheet(testFormats());
        sheet.moveTo(c.at);
        const AnswerSheet::KeyResult r = c.down ? sheet.down() : sheet.up();
        EXPECT_EQ(sheet.cursor(), c.cursor);
        EXPECT_EQ(r.beep, c.beep);
        EXPECT_FALSE(r.stored);
        // Arrows never store anything, so every item keeps the fresh sheet's '0'.
        EXPECT_EQ(sheet.answers(), std::string(kItems, '0'));
    }
}

TEST(AnswerSheetCursor, EachGridRemembersItsRow) {
    AnswerSheet sheet(testFormats());
    EXPECT_EQ(sheet.cursor(), (GridPosition{0, 1}));
    // Five stores move the cursor from row 1 to row 6 of grid 0, and the next leaveGrid(0)
    // remembers row 6.
    for (int i = 0; i < 5; ++i)
        sheet.typeCharacter('1');
    sheet.leaveGrid(0); // Tab to grid 2
    // Grid 1 has never been entered, so it opens on row 1.
    sheet.enterGrid(1);
    EXPECT_EQ(sheet.cursor(), (GridPosition{1, 1}));
    sheet.down();
    sheet.leaveGrid(1); // Shift+Tab back
    sheet.enterGrid(0);
    // Coming back to grid 0 restores the row 6 it remembered. Grid 1 then remembers row 2, which
    // was reached by down().
    EXPECT_EQ(sheet.cursor(), (GridPosition{0, 6}));
    sheet.leaveGrid(0);
    sheet.enterGrid(1);
    EXPECT_EQ(sheet.cursor(), (GridPosition{1, 2}));

    // Moving past a grid's end leaves that grid remembering its last row; the next grid is
    // entered on row 1 even if it was left elsewhere before.
    sheet.moveTo({0, 97});
    sheet.typeCharacter('2');
    // Typing at item 97 wraps the cursor to grid 1, and that wrap enters grid 1 on row 1,
    // discarding the row 2 remembered earlier.
    EXPECT_EQ(sheet.cursor(), (GridPosition{1, 1}));
    sheet.leaveGrid(0); // the focus leaves grid 1 after the move: nothing more to remember
    sheet.enterGrid(1);
    EXPECT_EQ(sheet.cursor(), (GridPosition{1, 1}));
    // Grid 0 keeps 97, the row it was on when the cursor moved past its end.
    EXPECT_EQ(sheet.rememberedRow(0), 97);
}

TEST(AnswerSheetRows, ShowTheStoredCodeAsAnXAndSayIt) {
    AnswerSheet sheet(testFormats());
    std::string answers(kItems, '0');
    answers[4] = '2';   // item 5, True/False
    answers[97] = '4';  // item 98, frequency
    answers[130] = ' '; // item 131, a cleared record's blank
    answers[140] = '5'; // item 141, a code the grid has no column for
    sheet.loadAnswers(answers);
    const struct {
        int item;
        int column;
        const char* said;
    } cases[] = {{5, 2, "Item 5: False"},
                 {98, 4, "Item 98: Very Often"},
                 {1, 0, "Item 1: no answer"},
                 {131, 0, "Item 131: no answer"},
                 {141, 0, "Item 141: no answer"}};
    for (const auto& c : cases) {
        // The column is the stored digit when the grid has one for it, and 0 otherwise. '0' and
        // blank give 0, and item 141 sits in a four-column numbered grid, so its '5' also gives 0
        // and reads "no answer".
        EXPECT_EQ(sheet.chosenColumn(c.item), c.column) << c.item;
        EXPECT_EQ(sheet.describeItem(c.item), c.said);
    }
    // Codes the keys did not touch are kept as they are.
    EXPECT_EQ(sheet.answers(), answers);
}

} // namespace
} // namespace qvoj
