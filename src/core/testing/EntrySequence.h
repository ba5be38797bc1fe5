#pragma once
// The two flows a client goes through. A new client from the main menu's "Add New Client": how
// the answers will be obtained (the entry-method screen frmSelectEntryMethod), the language of
// an on-screen test (the language screen frmSelectLanguage), and the order of the screens each
// method runs. A client on file from "Edit Current Client": its information, court history and
// answers in turn. A step that is cancelled or aborted ends the sequence at once.
#include "core/shell/StepEnd.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qvoj {

// The entry-method choices, by index.
enum class EntryMethod { AdministerTest = 0, AnswerSheet = 1, ScanAnswerSheet = 2, Cancel = 3 };

struct EntryChoice {
    const char* caption;
    const char* help;
    bool shown; // no optical scanner exists: its choice keeps index 2 and is never shown
};
extern const std::array<EntryChoice, 4> kEntryChoices;

// The language screen: buttons 0..2 are languages (hidden until one is found, with these
// captions until then), button 3 cancels.
inline constexpr int kLanguageButtons = 3;
extern const std::array<const char*, kLanguageButtons> kLanguageDesignCaptions;
extern const char* const kCancelPresentationCaption;
extern const char* const kCancelPresentationHelp;
std::string LanguageHelp(const std::string& language); // "Present in English"

// The box before the presentation, the help line behind it, and the box after it.
extern const char* const kPresentationNoteTitle;
extern const char* const kPresentationNoteText;
extern const char* const kPressEnterToContinue;

// The message when the question bank offers no language to present in, naming the bank.
std::string NoLanguageMessage(const std::string& bankPath);

// The screens of a new client, in the order they come.
enum class EntryStep {
    ClientInformation,
    CourtHistory,
    LanguageChoice,   // the language screen, when the bank has two languages or more
    PresentationNote, // "The test will begin as soon as you press the Enter key."
    Presentation,
    SecretCode, // asked until the right code is entered, or the code cannot be verified
    AnswerSheet,
    End,
};

class NewClientSequence {
public:
    // `languages`: the bank's language tables in the order it lists them (used by an
    // on-screen test only).
    NewClientSequence(EntryMethod method, std::vector<std::string> languages);

    EntryStep step() const { return step_; }
    // The current step ended. The Secret Code after a finished test: Proceed for the right
    // code; Cancel (the prompt cancelled) asks again; Abort, a code that cannot be verified
    // (the supervisor has been told), ends the sequence rather than asking for ever; the
    // answers are stored by then.
    void stepEnded(StepEnd end);
    // The language to present in when the bank holds one language only, so none is chosen.
    std::optional<std::string> onlyLanguage() const;

private:
    EntryMethod method_;
    std::vector<std::string> languages_;
    EntryStep step_;
};

// "Edit Current Client": the client information, the court history and the answer sheet, each
// only when the one before it was accepted.
class EditClientSequence {
public:
    EntryStep step() const { return step_; }
    void stepEnded(StepEnd end);

private:
    EntryStep step_ = EntryStep::ClientInformation;
};

} // namespace qvoj
