// The screens a new client goes through, for each entry method, as each step is completed or
// cancelled.
#include "core/testing/EntrySequence.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

using S = EntryStep;

// Runs the sequence with the steps' outcomes in turn and returns the steps it went through.
std::vector<EntryStep> run(EntryMethod method, std::vector<std::string> languages,
                           std::vector<bool> outcomes) {
    NewClientSequence sequence(method, std::move(languages));
    std::vector<EntryStep> steps;
    for (bool completed : outcomes) {
        if (sequence.step() == S::End)
            break;
        steps.push_back(sequence.step());
        sequence.stepEnded(completed);
    }
    steps.push_back(sequence.step());
    return steps;
}

TEST(NewClientSequence, StepsOfEachMethod) {
    const std::vector<std::string> both = {"English", "Spanish"};
    const struct {
        const char* what;
        EntryMethod method;
        std::vector<std::string> languages;
        std::vector<bool> outcomes;
        std::vector<EntryStep> steps;
    } cases[] = {
        {"answer sheet",
         EntryMethod::AnswerSheet,
         both,
         {true, true, true},
         {S::ClientInformation, S::CourtHistory, S::AnswerSheet, S::End}},
        {"answer sheet cancelled",
         EntryMethod::AnswerSheet,
         both,
         {true, true, false},
         {S::ClientInformation, S::CourtHistory, S::AnswerSheet, S::End}},
        {"client information cancelled",
         EntryMethod::AnswerSheet,
         both,
         {false},
         {S::ClientInformation, S::End}},
        {"court history cancelled",
         EntryMethod::AdministerTest,
         both,
         {true, false},
         {S::ClientInformation, S::CourtHistory, S::End}},
        {"on screen, two languages",
         EntryMethod::AdministerTest,
         both,
         {true, true, true, true, true, true},
         {S::ClientInformation, S::CourtHistory, S::LanguageChoice, S::PresentationNote,
          S::Presentation, S::SecretCode, S::End}},
        {"on screen, one language: no choice",
         EntryMethod::AdministerTest,
         {"Spanish"},
         {true, true, true, true, true},
         {S::ClientInformation, S::CourtHistory, S::PresentationNote, S::Presentation,
          S::SecretCode, S::End}},
        {"language choice cancelled",
         EntryMethod::AdministerTest,
         both,
         {true, true, false},
         {S::ClientInformation, S::CourtHistory, S::LanguageChoice, S::End}},
        {"test aborted: no Secret Code",
         EntryMethod::AdministerTest,
         both,
         {true, true, true, true, false},
         {S::ClientInformation, S::CourtHistory, S::LanguageChoice, S::PresentationNote,
          S::Presentation, S::End}},
        {"the Secret Code until it is right",
         EntryMethod::AdministerTest,
         {"English"},
         {true, true, true, true, false, false, true},
         {S::ClientInformation, S::CourtHistory, S::PresentationNote, S::Presentation,
          S::SecretCode, S::SecretCode, S::SecretCode, S::End}},
        {"scanner", EntryMethod::ScanAnswerSheet, both, {}, {S::End}},
        {"cancel", EntryMethod::Cancel, both, {}, {S::End}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.method, c.languages, c.outcomes), c.steps) << c.what;
}

TEST(NewClientSequence, OneLanguageIsPresentedWithoutAChoice) {
    EXPECT_EQ(NewClientSequence(EntryMethod::AdministerTest, {"Spanish"}).onlyLanguage(),
              "Spanish");
    EXPECT_FALSE(
        NewClientSequence(EntryMethod::AdministerTest, {"English", "Spanish"}).onlyLanguage());
}

} // namespace
} // namespace qvoj
