// The screens a new client goes through, for each entry method, and an edited client, as each
// step is completed, cancelled or aborted.
#include "core/testing/EntrySequence.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

using S = EntryStep;
// Short names for the three ways a step can end, so that each case's outcomes read as a row such
// as {P, P, C}.
constexpr StepEnd P = StepEnd::Proceed, C = StepEnd::Cancel, A = StepEnd::Abort;

// Runs the sequence with the steps' outcomes in turn and returns the steps it went through.
template <class Sequence>
std::vector<EntryStep> run(Sequence sequence, const std::vector<StepEnd>& outcomes) {
    // The sequence is taken by value, so each call starts from a fresh copy at the sequence's
    // first step.
    std::vector<EntryStep> steps;
    for (StepEnd end : outcomes) {
        // Outcomes left over once End is reached are never fed. The case "no Secret Code can be
        // verified" relies on this: it lists a final P that the sequence never sees.
        if (sequence.step() == S::End)
            break;
        steps.push_back(sequence.step());
        sequence.stepEnded(end);
    }
    // The step where the run stopped is always recorded. With no outcomes, as for the scanner and
    // cancel methods, the list is just the first step, which must already be End.
    steps.push_back(sequence.step());
    return steps;
}

TEST(NewClientSequence, StepsOfEachMethod) {
    const std::vector<std::string> both = {"English", "Spanish"};
    // Each case holds a label printed on failure, the entry method, the languages offered, the
    // outcomes fed in turn and the steps expected, End included.
    const struct {
        const char* what;
        EntryMethod method;
        std::vector<std::string> languages;
        std::vector<StepEnd> outcomes;
        std::vector<EntryStep> steps;
    } cases[] = {
        {"answer sheet",
         EntryMethod::AnswerSheet,
         both,
         {P, P, P},
         {S::ClientInformation, S::CourtHistory, S::AnswerSheet, S::End}},
        {"answer sheet cancelled",
         EntryMethod::AnswerSheet,
         both,
         {P, P, C},
         {S::ClientInformation, S::CourtHistory, S::AnswerSheet, S::End}},
        {"client information cancelled",
         EntryMethod::AnswerSheet,
         both,
         {C},
         {S::ClientInformation, S::End}},
        {"court history cancelled",
         EntryMethod::AdministerTest,
         both,
         {P, C},
         {S::ClientInformation, S::CourtHistory, S::End}},
        {"court history left with the abort key",
         EntryMethod::AnswerSheet,
         both,
         {P, A},
         {S::ClientInformation, S::CourtHistory, S::End}},
        {"on screen, two languages",
         EntryMethod::AdministerTest,
         both,
         {P, P, P, P, P, P},
         {S::ClientInformation, S::CourtHistory, S::LanguageChoice, S::PresentationNote,
          S::Presentation, S::SecretCode, S::End}},
        {"on screen, one language: no choice",
         EntryMethod::AdministerTest,
         {"Spanish"},
         {P, P, P, P, P},
         {S::ClientInformation, S::CourtHistory, S::PresentationNote, S::Presentation,
          S::SecretCode, S::End}},
        {"language choice cancelled",
         EntryMethod::AdministerTest,
         both,
         {P, P, C},
         {S::ClientInformation, S::CourtHistory, S::LanguageChoice, S::End}},
        {"test aborted: no Secret Code",
         EntryMethod::AdministerTest,
         both,
         {P, P, P, P, A},
         {S::ClientInformation, S::CourtHistory, S::LanguageChoice, S::PresentationNote,
          S::Presentation, S::End}},
        {"the Secret Code until it is right",
         EntryMethod::AdministerTest,
         {"English"},
         {P, P, P, P, C, C, P},
         {S::ClientInformation, S::CourtHistory, S::PresentationNote, S::Presentation,
          S::SecretCode, S::SecretCode, S::SecretCode, S::End}},
        {"no Secret Code can be verified: the end, not a loop",
         EntryMethod::AdministerTest,
         {"English"},
         {P, P, P, P, C, A, P},
         {S::ClientInformation, S::CourtHistory, S::PresentationNote, S::Presentation,
          S::SecretCode, S::SecretCode, S::End}},
        {"scanner", EntryMethod::ScanAnswerSheet, both, {}, {S::End}},
        {"cancel", EntryMethod::Cancel, both, {}, {S::End}},
    };
    // All cases run in one test, so the label streamed after each check is what tells a failing
    // case apart.
    for (const auto& c : cases)
        EXPECT_EQ(run(NewClientSequence(c.method, c.languages), c.outcomes), c.steps) << c.what;
}

// An edited client gets no method or languages. It is expected to pass the same three screens as a
// new client entered by answer sheet, stopping at the first cancel or abort.
TEST(EditClientSequence, ItsThreeScreensWhileEachIsAccepted) {
    const struct {
        std::vector<StepEnd> outcomes;
        std::vector<EntryStep> steps;
    } cases[] = {
        {{P, P, P}, {S::ClientInformation, S::CourtHistory, S::AnswerSheet, S::End}},
        {{P, P, C}, {S::ClientInformation, S::CourtHistory, S::AnswerSheet, S::End}},
        {{C}, {S::ClientInformation, S::End}},
        {{P, C}, {S::ClientInformation, S::CourtHistory, S::End}},
        {{P, A}, {S::ClientInformation, S::CourtHistory, S::End}},
    };
    // Only the number of outcomes is printed on failure, and two cases can share it: {P, P, P} and
    // {P, P, C} both have three.
    for (const auto& c : cases)
        EXPECT_EQ(run(EditClientSequence(), c.outcomes), c.steps) << c.outcomes.size();
}

TEST(NewClientSequence, OneLanguageIsPresentedWithoutAChoice) {
    // With a single language the choice screen is skipped and the sequence reports that language.
    // With two it reports none, which EXPECT_FALSE checks through the result's conversion to bool.
    EXPECT_EQ(NewClientSequence(EntryMethod::AdministerTest, {"Spanish"}).onlyLanguage(),
              "Spanish");
    EXPECT_FALSE(
        NewClientSequence(EntryMethod::AdministerTest, {"English", "Spanish"}).onlyLanguage());
}

} // namespace
} // namespace qvoj
