#pragma once
// The on-screen test's rules (frmPresentQA): which item comes next, which instructions come
// before it, what the back key does and what the last answer does. The screen shows each
// step and plays its sound; everything it decides is here.
#include "core/shell/Presses.h"
#include "core/testing/TestSpec.h"

#include <array>
#include <string>
#include <vector>

namespace qvoj {

class QuestionTable;

inline constexpr int kAnswerRows = 5;

// One item as the screen shows it. Texts are Windows-1252.
struct PresentedItem {
    int id = 0;
    std::string question;      // "<ID>. <TestQuestion>"
    std::string questionSound; // trimmed QuestionAudio + ".wav"; empty when the bank names none
    // Rows 0..4: ANSWER1..ANSWER5 and their sounds. Rows 0 and 1 are always shown; a later
    // row only when its text is not empty.
    std::array<std::string, kAnswerRows> answers;
    std::array<std::string, kAnswerRows> answerSounds;

    bool rowShown(int row) const;
};

// The items of a language table, checked before a client sees any of them: the fields by
// name, 149 rows carrying ID 1..149 in order (answers are stored under the row's ID, so a
// damaged table would put them under the wrong items), and a statement and the first two
// answers on every row. Throws QuestionBankError naming the bank, the table and the item.
std::vector<PresentedItem> ReadPresentedItems(const QuestionTable& table);

// The sound file name of instruction text 0..4: "Inst0.wav" .. "Inst4.wav".
std::string InstructionSound(int text);

class Presentation {
public:
    enum class Show {
        Unchanged,    // the key does nothing here
        Instructions, // instruction text `instructions`, with its sound
        Question,     // the item currentItem(), the question box focused (its sound plays)
        Finished,     // every item answered: store the answers and close
    };
    struct Step {
        Show show = Show::Unchanged;
        int instructions = 0;  // Show::Instructions: text 0..4
        int completedPart = 0; // first the part-complete box (1..3) or the test-complete box (4)
        bool beep = false;     // the back key with no item before
    };

    // A new test: every answer 0, starting at item 1 with the general instructions.
    explicit Presentation(std::vector<PresentedItem> items);
    // A test taken up again at `item` (1..149) with the answers given so far.
    Presentation(std::vector<PresentedItem> items, const ItemAnswerArray& answers, int item);

    // The screen opens: the general instructions, or for a test taken up again after item 1,
    // the instructions of the section it goes on in.
    Step start();
    // Enter or Tab on the instructions. Only a fresh press that went down while these
    // instructions were shown moves on: a key held from the answer before, or a repeat, does not
    // skip them.
    Step instructionsDone(const Press& press);
    // Answer row 0..4 of the item on screen is chosen by `press`. An answer counts only from a
    // press that went down while its item was shown, and never from a repeat.
    Step select(int row, const Press& press);
    // F10: the item before, without its section's instructions.
    Step back();

    // What is on screen: a number that changes with every step that shows something else.
    // A press records it when it goes down.
    std::uint64_t showing() const { return showing_; }
    // A fresh press on what is shown now.
    Press pressNow() const { return Press{showing_, false}; }

    int currentItem() const { return current_; }
    const PresentedItem& current() const;
    bool showingInstructions() const { return showingInstructions_; }
    bool finished() const { return finished_; }
    const ItemAnswerArray& itemAnswer() const { return answers_; }
    // Where the test would go on if it stopped now: the item on screen, or after the last
    // answer the item that follows it (150 once every item is answered).
    int resumeItem() const { return finished_ ? kItems + 1 : current_; }

private:
    Step showInstructions(int text);
    bool counts(const Press& press) const { return !press.repeat && press.showing == showing_; }
    Step shown(Step step);

    std::vector<PresentedItem> items_;
    ItemAnswerArray answers_{};
    int current_ = 1;
    bool generalShown_ = false;
    bool showingInstructions_ = false;
    bool finished_ = false;
    std::uint64_t showing_ = 0;
};

} // namespace qvoj
