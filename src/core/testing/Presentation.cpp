/*
 * Turns a question-bank table into checked PresentedItems and runs the test on them as a small
 * state machine. The screen calls start() once, then instructionsDone(), select() and back() as
 * keys arrive; each returns a Step saying what to show next. Every Step that shows something new
 * passes through shown(), which bumps showing_. A Press carries the showing_ value from when its
 * key went down, and counts() accepts it only while that value is still current, so a key held
 * across a change of screen acts on nothing.
 */
#include "core/testing/Presentation.h"

#include "core/base/Text.h"
#include "core/testing/QuestionBank.h"

#include <stdexcept>

namespace qvoj {

namespace {

constexpr std::array<const char*, kAnswerRows> kAnswerFields = {"ANSWER1", "ANSWER2", "ANSWER3",
                                                                "ANSWER4", "ANSWER5"};
constexpr std::array<const char*, kAnswerRows> kSoundFields = {
    "ChoiceAudio1", "ChoiceAudio2", "ChoiceAudio3", "ChoiceAudio4", "ChoiceAudio5"};

// The bank's name is trimmed first, so " Q12 " gives "Q12.wav", and a blank field gives an empty
// name, meaning no sound.
std::string soundFile(const std::string& baseName) {
    const std::string name = trimBlanks(baseName);
    return name.empty() ? std::string() : name + ".wav";
}

// The section whose first item this is (2, 3 or 4), or 0.
int sectionStartingAt(int item) {
    for (int k = 2; k <= 4; ++k)
        if (item == firstItemOf(k))
            return k;
    return 0;
}

// The section (1..3) or the test (4) that ends with this item, or 0.
int partEndingAt(int item) {
    // k = 4 is the whole test, so the test's last item reports 4 rather than a section number.
    for (int k = 1; k <= 4; ++k)
        if (item == lastItemOf(k))
            return k;
    return 0;
}

} // namespace

// A row outside 0..4 is never shown; rows 0 and 1 are shown even when empty, which
// ReadPresentedItems does not let through.
bool PresentedItem::rowShown(int row) const {
    return row == 0 || row == 1 ||
           (row > 1 && row < kAnswerRows && !answers[static_cast<std::size_t>(row)].empty());
}

std::vector<PresentedItem> ReadPresentedItems(const QuestionTable& table) {
    // Built only when an error is thrown, so a good table pays nothing for it.
    auto where = [&] { return "The table \"" + table.name() + "\" of the question bank"; };
    // Every field is looked up now, so a missing one is named before the client starts.
    for (const char* f : {"ID", "TestQuestion", "QuestionAudio"})
        table.field(0, f);
    for (int r = 0; r < kAnswerRows; ++r) {
        table.field(0, kAnswerFields[std::size_t(r)]);
        table.field(0, kSoundFields[std::size_t(r)]);
    }
    // Checked after the field names, so a table with a missing field is reported by that field
    // even when its row count is also wrong.
    if (table.rowCount() != kItems)
        throw QuestionBankError(where() + " has " + std::to_string(table.rowCount()) +
                                " rows; the test has " + std::to_string(kItems) + " items.");
    std::vector<PresentedItem> items;
    items.reserve(kItems);
    for (int row = 0; row < kItems; ++row) {
        const int expected = row + 1;
        const std::string id = trimBlanks(table.field(row, "ID"));
        // The ID is compared as trimmed text, so for the first row " 1 " passes while "01" or
        // "1.0" is refused.
        if (id != std::to_string(expected))
            throw QuestionBankError(where() + " has ID \"" + id + "\" on row " +
                                    std::to_string(expected) + "; the rows must carry ID 1 to " +
                                    std::to_string(kItems) + " in order.");
        PresentedItem item;
        item.id = expected;
        const std::string statement = table.field(row, "TestQuestion");
        // Only the statement and ANSWER1 and ANSWER2 must have text; ANSWER3..ANSWER5 may be
        // blank, and rowShown then hides those rows.
        for (const auto& [text, field] : {std::pair{statement, "TestQuestion"},
                                          std::pair{table.field(row, "ANSWER1"), "ANSWER1"},
                                          std::pair{table.field(row, "ANSWER2"), "ANSWER2"}}) {
            if (trimBlanks(text).empty())
                throw QuestionBankError(where() + " has no " + field + " for item " + id + ".");
        }
        // The ID is taken from the checked text, so item 12 reads "12. " followed by the untrimmed
        // statement.
        item.question = id + ". " + statement;
        item.questionSound = soundFile(table.field(row, "QuestionAudio"));
        for (int r = 0; r < kAnswerRows; ++r) {
            item.answers[std::size_t(r)] = table.field(row, kAnswerFields[std::size_t(r)]);
            item.answerSounds[std::size_t(r)] =
                soundFile(table.field(row, kSoundFields[std::size_t(r)]));
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::string InstructionSound(int text) {
    if (text < 0 || text > 4)
        throw std::out_of_range("no instruction text " + std::to_string(text));
    return "Inst" + std::to_string(text) + ".wav";
}

// Every answer stays 0 (unanswered) and current_ stays 1, so start() shows the general
// instructions.
Presentation::Presentation(std::vector<PresentedItem> items) : items_(std::move(items)) {
    if (items_.size() != std::size_t(kItems))
        throw std::invalid_argument("a presentation needs 149 items");
}

Presentation::Presentation(std::vector<PresentedItem> items, const ItemAnswerArray& answers,
                           int item)
    : Presentation(std::move(items)) {
    // 150, a finished test, is refused: there is no item left to go on at.
    if (item < 1 || item > kItems)
        throw std::out_of_range("no item " + std::to_string(item) + " to go on at");
    answers_ = answers;
    // Answers are stored under item ids 1..149, so slot 0 belongs to no item and is cleared
    // whatever the caller passed.
    answers_[0] = 0;
    current_ = item;
}

const PresentedItem& Presentation::current() const {
    return items_.at(std::size_t(current_ - 1));
}

// This does not bump showing_; each caller passes the step through shown().
Presentation::Step Presentation::showInstructions(int text) {
    showingInstructions_ = true;
    Step step;
    step.show = Show::Instructions;
    step.instructions = text;
    return step;
}

// An Unchanged step leaves the counter alone, so a press that did nothing stays valid for what is
// still on screen.
Presentation::Step Presentation::shown(Step step) {
    if (step.show != Show::Unchanged)
        ++showing_;
    return step;
}

Presentation::Step Presentation::start() {
    finished_ = false;
    // A new test shows text 0 and then text 1, because generalShown_ makes the next
    // instructionsDone() show text 1 before any question.
    if (current_ == 1) {
        generalShown_ = true;
        return shown(showInstructions(0));
    }
    generalShown_ = false;
    // A resumed test skips the general instructions and shows only those of the section it goes on
    // in.
    return shown(showInstructions(sectionOf(current_)));
}

Presentation::Step Presentation::instructionsDone(const Press& press) {
    if (!showingInstructions_ || finished_ || !counts(press))
        return {};
    if (generalShown_) {
        generalShown_ = false;
        return shown(showInstructions(1));
    }
    showingInstructions_ = false;
    return shown({Show::Question});
}

Presentation::Step Presentation::select(int row, const Press& press) {
    if (showingInstructions_ || finished_ || !current().rowShown(row) || !counts(press))
        return {};
    const int id = current_;
    // The row is stored plus one, so 0 still means unanswered: row 0 is stored as 1 and row 4 as
    // 5.
    answers_[std::size_t(id)] = row + 1;
    Step step;
    // After the last item current_ is not advanced; resumeItem() reports kItems + 1 from finished_
    // instead.
    if (id >= kItems) {
        finished_ = true;
        step.show = Show::Finished;
    } else if (const int section = sectionStartingAt(++current_)) {
        step = showInstructions(section);
    } else {
        step.show = Show::Question;
    }
    // Taken from the item just answered and set whatever is shown next, so the part-complete box
    // comes first, then the instructions or the next question.
    step.completedPart = partEndingAt(id);
    return shown(step);
}

Presentation::Step Presentation::back() {
    if (showingInstructions_ || finished_)
        return {};
    if (current_ == 1) {
        // The beep step shows nothing new and bypasses shown(), so the counter is not bumped.
        Step step;
        step.beep = true;
        return step;
    }
    // The answer given before stays until the item is answered again.
    --current_;
    return shown({Show::Question});
}

} // namespace qvoj
