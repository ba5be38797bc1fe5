#pragma once
// What the test is: 149 items in four sections, the answer formats, the answer codes and the
// instruction texts (module TestSpec).
#include <array>
#include <string>
#include <string_view>

namespace qvoj {

inline constexpr int kItems = 149;
// Last item of each section; entry 0 is "before the first item".
inline constexpr std::array<int, 5> kSectionEnd = {0, 97, 130, 140, 149};
// Highest answer code of sections 1..4 (index 0 unused).
inline constexpr std::array<int, 5> kMaxAnswerCode = {0, 2, 4, 2, 4};

// Section 1..4 of an item 1..149; 0 for a number outside the test.
int sectionOf(int item);
// First and last item of a section 1..4.
int firstItemOf(int section);
int lastItemOf(int section);

// The answer formats. The code of an answer is its ordinal 1..choiceCount among the
// item's answer texts, whatever the format.
enum class AnswerType {
    TrueFalse = 0,
    YesNo = 1,
    Numbered4 = 2,
    Frequency4 = 3,
    TrueFalse5 = 4,
    Frequency5 = 5
};

// Number of answers a format offers: the answer buttons on screen and the highest digit the
// answer sheet accepts.
int choiceCount(AnswerType type);

// The format of an item, told from the ANSWER2 text of its row in the "English" table.
AnswerType DeriveAnswerType(std::string_view answer2);

// The presentation collects answers here: entry i (1..149) holds 0 for no answer or the
// ordinal 1..5 of the chosen one; entry 0 is unused.
using ItemAnswerArray = std::array<int, kItems + 1>;

// The 149-character answer field made from the presentation's answers.
std::string AnswersFromItemAnswer(const ItemAnswerArray& itemAnswer);

// The five instruction texts for a language, as Windows-1252 bytes: index 0 the general
// instructions, 1..4 those of sections 1..4. "Spanish" in any case gives the Spanish texts,
// any other name the English ones.
std::array<std::string, 5> BuildInstructionTexts(std::string_view language);

} // namespace qvoj
