/*
 * Holds the fixed texts of the entry-method and language screens, and the two step machines that
 * put a client's screens in order. A NewClientSequence starts at ClientInformation for
 * AdministerTest and AnswerSheet and at End for the others. Each stepEnded call then moves it one
 * step, by how the step ended, the method and how many languages the bank offered.
 * EditClientSequence walks the information, court history and answer sheet and stops at the first
 * step that is not accepted. The caller reads step() after each stepEnded to pick the next screen.
 */
#include "core/testing/EntrySequence.h"

namespace qvoj {

const std::array<EntryChoice, 4> kEntryChoices = {{
    {"Administer Test to Client",
     "Onscreen Presentation. Enter client information then present the test on the computer.",
     true},
    {"Enter Test Data from Answer Sheet",
     "Paper-Pencil Presentation. Manually enter test information from completed answer sheet.",
     true},
    {"Scan Answer Sheet", "Optical Scanner Presentation. Scan completed answer sheet.", false},
    {"Cancel New Client Entry", "Cancel. Do not enter a new client. Return to Main Menu.", true},
}};

const std::array<const char*, kLanguageButtons> kLanguageDesignCaptions = {"One", "Two", "Three"};
const char* const kCancelPresentationCaption = "Cancel Presentation";
const char* const kCancelPresentationHelp = "Cancel presentation";

std::string LanguageHelp(const std::string& language) {
    return "Present in " + language;
}

const char* const kPresentationNoteTitle = "Presentation Note";
const char* const kPresentationNoteText = "The test will begin as soon as you press the Enter key.";
const char* const kPressEnterToContinue = "Press the Enter key to continue.";

std::string NoLanguageMessage(const std::string& bankPath) {
    return "The question bank " + bankPath +
           " holds no \"English\" or \"Spanish\" table, so the test cannot be given on the "
           "computer. No client was entered.";
}

// ScanAnswerSheet and Cancel start at End, so a sequence built for either runs no screen at all.
NewClientSequence::NewClientSequence(EntryMethod method, std::vector<std::string> languages)
    : method_(method), languages_(std::move(languages)),
      step_(method == EntryMethod::AdministerTest || method == EntryMethod::AnswerSheet
                ? EntryStep::ClientInformation
                : EntryStep::End) {}

// Only a list of exactly one gives a language: {"English"} gives "English", while an empty list or
// {"English", "Spanish"} gives nothing.
std::optional<std::string> NewClientSequence::onlyLanguage() const {
    if (languages_.size() != 1)
        return std::nullopt;
    return languages_.front();
}

void NewClientSequence::stepEnded(StepEnd end) {
    // The Secret Code after a finished test has no way out but the right code, unless no code
    // can be verified at all: then nothing could ever end it.
    if (step_ == EntryStep::SecretCode) {
        // Only Cancel keeps the Secret Code step. Proceed and Abort both end the sequence, because
        // the answers are stored before this step.
        if (end != StepEnd::Cancel)
            step_ = EntryStep::End;
        return;
    }
    // The box before the presentation has only OK.
    if (end != StepEnd::Proceed && step_ != EntryStep::PresentationNote) {
        step_ = EntryStep::End;
        return;
    }
    switch (step_) {
    case EntryStep::ClientInformation:
        step_ = EntryStep::CourtHistory;
        break;
    case EntryStep::CourtHistory:
        if (method_ == EntryMethod::AnswerSheet)
            step_ = EntryStep::AnswerSheet;
        else
            step_ = languages_.size() < 2 ? EntryStep::PresentationNote : EntryStep::LanguageChoice;
        break;
    case EntryStep::LanguageChoice:
        step_ = EntryStep::PresentationNote;
        break;
    case EntryStep::PresentationNote:
        step_ = EntryStep::Presentation;
        break;
    case EntryStep::Presentation:
        step_ = EntryStep::SecretCode;
        break;
    // The answer sheet is the last screen of the paper method, so it, the Secret Code and End all
    // lead to End.
    case EntryStep::AnswerSheet:
    case EntryStep::SecretCode:
    case EntryStep::End:
        step_ = EntryStep::End;
        break;
    }
}

// An edit has no presentation steps, so any step other than the first two ends the sequence
// through the default case.
void EditClientSequence::stepEnded(StepEnd end) {
    if (end != StepEnd::Proceed) {
        step_ = EntryStep::End;
        return;
    }
    switch (step_) {
    case EntryStep::ClientInformation:
        step_ = EntryStep::CourtHistory;
        break;
    case EntryStep::CourtHistory:
        step_ = EntryStep::AnswerSheet;
        break;
    default:
        step_ = EntryStep::End;
        break;
    }
}

} // namespace qvoj
