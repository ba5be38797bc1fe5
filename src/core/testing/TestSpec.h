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

// Section 1..4 of an item 1..149.
int sectionOf(int item);

enum class AnswerType { TrueFalse = 0, YesNo = 1, Numbered4 = 2, Frequency4 = 3, TrueFalse5 = 4, Frequency5 = 5 };

} // namespace qvoj
