/*
 * Tests how a Presentation steps through the 149-item test: which instructions, part-complete
 * notes and questions it shows in answer to start, Enter, answer rows and F10, and which answer
 * codes it stores. Helpers build items sized by section, replay a word list of events through the
 * Presentation's methods and turn each returned Step into a short token, so each case compares one
 * log string. Every press carries the screen it went down on, so a press must be taken with
 * p.pressNow() just before the event it belongs to. The second group reads items from a bank built
 * from the shipped sources, and checks that damaged tables are refused with a message naming the
 * fault and the table.
 */
#include "core/testing/Presentation.h"

#include "core/testing/QuestionBank.h"
#include "core/testing/QuestionBankBuilder.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace qvoj {
namespace {

// 149 items shaped as the test's sections: two answers, four, two, four.
std::vector<PresentedItem> testItems() {
    std::vector<PresentedItem> items;
    for (int id = 1; id <= kItems; ++id) {
        PresentedItem item;
        item.id = id;
        item.question = std::to_string(id) + ". statement";
        // The answer count comes from kMaxAnswerCode for the item's section, so only that many
        // answer slots get text and the rest keep the PresentedItem default.
        const int rows = kMaxAnswerCode[std::size_t(sectionOf(id))];
        for (int r = 0; r < rows; ++r)
            item.answers[std::size_t(r)] = "answer " + std::to_string(r + 1);
        items.push_back(item);
    }
    return items;
}

// What a step asks the screen to do, in a few letters: "I2" instructions 2, "Q98" the
// question of item 98, "P1" the part-complete box, "P4" the test-complete box, "F" finished,
// "beep", "-" nothing.
std::string describe(const Presentation& p, const Presentation::Step& step) {
    std::string out;
    // Tokens are joined by single spaces, so a step that completes a part and shows instructions
    // reads "P1 I2".
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    if (step.beep)
        add("beep");
    if (step.completedPart)
        add("P" + std::to_string(step.completedPart));
    switch (step.show) {
    case Presentation::Show::Unchanged:
        // An unchanged screen reads "-" only when the step did not beep, so F10 on item 1 reads
        // "beep" and not "beep -".
        if (!step.beep)
            add("-");
        break;
    case Presentation::Show::Instructions:
        add("I" + std::to_string(step.instructions));
        break;
    case Presentation::Show::Question:
        // The item number is read from the Presentation after the step rather than from the Step,
        // so describe must run right after the step it describes.
        add("Q" + std::to_string(p.currentItem()));
        break;
    case Presentation::Show::Finished:
        add("F");
        break;
    }
    return out;
}

// Runs events ("start", "enter" on the instructions, "a0".."a4" an answer row, "f10") and
// gives what each step showed, separated by " | ".
std::string run(Presentation& p, const std::string& events) {
    std::istringstream in(events);
    std::string event, log;
    // Events are split on whitespace, one step per word.
    while (in >> event) {
        Presentation::Step step;
        if (event == "start")
            step = p.start();
        else if (event == "enter")
            step = p.instructionsDone(p.pressNow());
        else if (event == "f10")
            step = p.back();
        else
            step = p.select(event.at(1) - '0', p.pressNow());
        log += (log.empty() ? "" : " | ") + describe(p, step);
    }
    return log;
}

// Each case starts from a fresh Presentation. A new test opens with the general instructions I0,
// while a resumed one opens with its section's instructions. For example, resuming at 96 with
// "start enter a0 a1 enter" gives I1, then Q96, then Q97, then "P1 I2" after 97, then Q98.
TEST(Presentation, WhatComesNext) {
    struct Case {
        const char* name;
        int resumeAt; // 0: a new test
        const char* events;
        const char* shown;
    } cases[] = {
        {"general, then section 1 instructions, then item 1", 0, "start enter enter",
         "I0 | I1 | Q1"},
        {"Enter does nothing once a question is shown", 0, "start enter enter enter",
         "I0 | I1 | Q1 | -"},
        {"answers before the instructions are done do nothing", 0, "start a0 enter a0",
         "I0 | - | I1 | -"},
        {"a row that a two-answer item does not show does nothing", 0, "start enter enter a2 a1",
         "I0 | I1 | Q1 | - | Q2"},
        {"item 97 ends section 1: the note, then section 2's instructions", 96,
         "start enter a0 a1 enter", "I1 | Q96 | Q97 | P1 I2 | Q98"},
        {"item 130 ends section 2", 130, "start enter a3 enter", "I2 | Q130 | P2 I3 | Q131"},
        {"item 140 ends section 3", 140, "start enter a1 enter", "I3 | Q140 | P3 I4 | Q141"},
        {"item 149 ends the test; nothing after it", 149, "start enter a3 f10 a0 enter",
         "I4 | Q149 | P4 F | - | - | -"},
        {"F10 on item 98 shows 97 without instructions; answering it again shows them again", 98,
         "start enter f10 a0 enter", "I2 | Q98 | Q97 | P1 I2 | Q98"},
        {"F10 on item 1 beeps", 0, "start enter enter f10", "I0 | I1 | Q1 | beep"},
        {"F10 on the instructions does nothing", 0, "start f10 enter f10", "I0 | - | I1 | -"},
        {"F10 on section 2's instructions does nothing", 97, "start enter a0 f10",
         "I1 | Q97 | P1 I2 | -"},
        {"taken up again at item 1: the whole start again", 1, "start enter enter", "I0 | I1 | Q1"},
        {"taken up again mid-section: that section's instructions, then the item", 60,
         "start enter a1", "I1 | Q60 | Q61"},
        {"taken up again at a section's first item", 141, "start enter", "I4 | Q141"},
    };
    for (const Case& c : cases) {
        // The three-argument constructor takes stored answers and the item to go on at;
        // ItemAnswerArray{} means nothing is answered yet.
        Presentation p = c.resumeAt ? Presentation(testItems(), ItemAnswerArray{}, c.resumeAt)
                                    : Presentation(testItems());
        EXPECT_EQ(run(p, c.events), c.shown) << c.name;
    }
}

// Answers every item in order with row id modulo its answer count, so the choices vary, and it
// builds the expected code string from row plus one.
TEST(Presentation, AWholeTestShowsEachNoteAndInstructionOnceAndStoresTheChosenCodes) {
    Presentation p(testItems());
    std::string log = run(p, "start enter enter");
    std::string expected;
    for (int id = 1; id <= kItems; ++id) {
        // Example: item 98 has four answers, so 98 % 4 = 2 picks row 2 and expects code '3'.
        const int row = id % kMaxAnswerCode[std::size_t(sectionOf(id))];
        expected += char('1' + row);
        std::string step = run(p, "a" + std::to_string(row));
        // A step that shows instructions (a " I" token, as in "P1 I2") needs Enter before the next
        // answer counts, so Enter is run and logged with it. The last step, "P4 F", has no such
        // token.
        if (step.find(" I") != std::string::npos)
            step += " | " + run(p, "enter");
        log += " | " + step;
    }
    // find equal to rfind means the token appears at most once in the whole log.
    for (const char* once : {"I0", "I1", "I2", "I3", "I4", "P1", "P2", "P3", "P4", "F"})
        EXPECT_EQ(log.find(once), log.rfind(once)) << once << " shown more than once";
    EXPECT_TRUE(p.finished());
    // After item 149 is answered, the place to go on at is one past the last item.
    EXPECT_EQ(p.resumeItem(), 150);
    // AnswersFromItemAnswer gives one character per item, in item order.
    EXPECT_EQ(AnswersFromItemAnswer(p.itemAnswer()), expected);
}

// Resuming at 97, row 1 stores code 2 and moves through section 2's instructions to 98, and F10
// brings 97 back with its code kept.
TEST(Presentation, AnAnswerStaysUntilItsItemIsAnsweredAgain) {
    Presentation p(testItems(), ItemAnswerArray{}, 97);
    run(p, "start enter a1 enter f10");
    EXPECT_EQ(p.currentItem(), 97);
    EXPECT_EQ(p.itemAnswer()[97], 2);
    // The place to go on at follows what is on screen.
    EXPECT_EQ(p.resumeItem(), 97);
    // Answering 97 again with row 0 replaces its code with 1 and moves the place to go on at to
    // 98.
    run(p, "a0");
    EXPECT_EQ(p.itemAnswer()[97], 1);
    EXPECT_EQ(p.resumeItem(), 98);
}

// A double click on an answer: its second press goes down on the next item, which the client
// has not read; a held key repeats. Neither answers anything, nor skips instructions.
TEST(Presentation, OnlyAFreshPressOnWhatIsShownAnswers) {
    // "start enter" leaves item 96 on screen.
    Presentation p(testItems(), ItemAnswerArray{}, 96);
    run(p, "start enter");
    const Press onItem96 = p.pressNow();
    EXPECT_EQ(describe(p, p.select(0, onItem96)), "Q97");
    // The same press is reused after item 97 replaced 96 on screen, so it no longer matches what
    // is shown and does nothing.
    EXPECT_EQ(describe(p, p.select(0, onItem96)), "-");
    // A press on the current screen that is flagged as a repeat is refused too, so 97 stays
    // unanswered (code 0).
    EXPECT_EQ(describe(p, p.select(1, {p.showing(), /*repeat=*/true})), "-");
    EXPECT_EQ(p.itemAnswer()[97], 0);

    const Press onItem97 = p.pressNow();
    EXPECT_EQ(describe(p, p.select(1, onItem97)), "P1 I2");
    // The press taken on item 97 is stale once the instructions are up. A repeated press is
    // refused as well, and only a fresh Enter moves on to 98.
    EXPECT_EQ(describe(p, p.instructionsDone(onItem97)), "-"); // Enter held from item 97
    EXPECT_EQ(describe(p, p.instructionsDone({p.showing(), true})), "-");
    EXPECT_EQ(describe(p, p.instructionsDone(p.pressNow())), "Q98");

    // A press that went down before F10 went back does not answer the item shown after it.
    const Press onItem98 = p.pressNow();
    EXPECT_EQ(describe(p, p.back()), "Q97");
    // onItem98 was taken before back() put 97 on screen, so it is refused.
    EXPECT_EQ(describe(p, p.select(0, onItem98)), "-");
    // Item 97 keeps code 2 from before and 98 stays at 0.
    EXPECT_EQ(p.itemAnswer()[97], 2);
    EXPECT_EQ(p.itemAnswer()[98], 0);
}

TEST(Presentation, ATestTakenUpAgainKeepsItsAnswers) {
    // Items 1 to 59 get codes 2 and 1 in turn: an odd i gives 2, an even i gives 1.
    ItemAnswerArray answers{};
    for (int i = 1; i < 60; ++i)
        answers[std::size_t(i)] = 1 + i % 2;
    answers[0] = 7; // not an item
    Presentation p(testItems(), answers, 60);
    EXPECT_EQ(p.itemAnswer()[59], 2);
    // Slot 0 is not an item, so the constructor drops the 7 stored there.
    EXPECT_EQ(p.itemAnswer()[0], 0);
    // Going on at 150, one past the last item, throws std::out_of_range.
    EXPECT_THROW(Presentation(testItems(), answers, 150), std::out_of_range);
    // An item list that is not the full 149 items throws std::invalid_argument.
    EXPECT_THROW(Presentation(std::vector<PresentedItem>(3)), std::invalid_argument);
}

// ---- Reading the items from the bank ----

const std::string kSources = QVOJ_SOURCE_DIR "/data/questions/";

// Builds a bank from both shipped sources in a temporary folder and reads each language. Every
// item must show exactly as many answer rows as its section allows, and its question must start
// with "<id>. ".
TEST(PresentedItems, TheShippedBankPresentsBothLanguages) {
    test::TempDir dir;
    const std::string bank = dir.file("QVOJ.mdb");
    BuildQuestionBank({kSources + "English.tsv", kSources + "Spanish.tsv"}, bank);
    for (const char* language : {"English", "Spanish"}) {
        const auto items = ReadPresentedItems(QuestionBank(bank).readTable(language));
        ASSERT_EQ(items.size(), 149u) << language;
        for (const PresentedItem& item : items) {
            const int section = sectionOf(item.id);
            int shown = 0;
            for (int r = 0; r < kAnswerRows; ++r)
                shown += item.rowShown(r);
            EXPECT_EQ(shown, kMaxAnswerCode[std::size_t(section)]) << language << item.id;
            // rfind with position 0 can only match at the start, so a result of 0 is a starts-with
            // test.
            EXPECT_EQ(item.question.rfind(std::to_string(item.id) + ". ", 0), 0u);
        }
        EXPECT_EQ(items[0].questionSound, "Q001.wav");
        EXPECT_EQ(items[0].answerSounds[0], "TRUE.wav");
        EXPECT_EQ(items[148].answerSounds[3], "Q149A4.wav");
    }
}

// Each case damages fresh copies of the English source's field names and rows, builds a
// QuestionTable directly from them, and expects a QuestionBankError naming the fault and the
// quoted table name.
TEST(PresentedItems, ATableThatWouldStoreAnswersWronglyIsRefusedWithItsFault) {
    const QuestionSource source = ReadQuestionSource(kSources + "English.tsv");
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&, Rows&)> damage;
        const char* message;
    } cases[] = {
        {"a row missing", [](auto&, Rows& rows) { rows.pop_back(); }, "has 148 rows"},
        {"rows out of order", [](auto&, Rows& rows) { std::swap(rows[1], rows[2]); },
         "has ID \"3\" on row 2"},
        {"an empty second answer", [](auto&, Rows& rows) { rows[49][4] = ""; },
         "has no ANSWER2 for item 50"},
        {"a blank statement", [](auto&, Rows& rows) { rows[0][1] = "  "; },
         "has no TestQuestion for item 1"},
        {"a field missing", [](std::vector<std::string>& fields, auto&) { fields[10] = "X"; },
         "has no field \"ChoiceAudio3\""},
    };
    for (const Case& c : cases) {
        // The fields and rows are copied anew for each case, so one case's damage does not carry
        // into the next.
        std::vector<std::string> fields(kQuestionFields.begin(), kQuestionFields.end());
        Rows rows;
        for (const auto& r : source.rows)
            rows.emplace_back(r.begin(), r.end());
        // Worked indices: swapping rows[1] and rows[2] puts ID 3 on row 2, so rows are counted
        // from 1. rows[49][4] is ANSWER2 of item 50, and fields[10] is ChoiceAudio3, going by the
        // header order ID, TestQuestion, QuestionAudio, ANSWER1..5, ChoiceAudio1..5.
        c.damage(fields, rows);
        const QuestionTable table("/p/QVOJ.mdb", "English", fields, rows);
        try {
            ReadPresentedItems(table);
            // ADD_FAILURE instead of FAIL lets the remaining cases still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const QuestionBankError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("\"English\""), std::string::npos) << c.name;
        }
    }
}

} // namespace
} // namespace qvoj
