#pragma once
// Texts of the coded client fields (gender, race, education). The record stores the position
// of the chosen entry as one digit; the report prints these labels, blank-padded to the
// table's width, and the client screen offers them as its choice lists.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace qvoj {

struct CodeTable {
    std::span<const std::string_view> labels; // entry 0 is "N/A"
    std::size_t width;

    // The label of a code digit, padded to the table's width. A code that is not a digit of
    // the table reads as entry 0, "N/A".
    std::string label(char code) const;
    std::string label(int code) const;
};

inline constexpr std::array<std::string_view, 3> kGenderLabels = {"N/A", "Male", "Female"};
inline constexpr std::array<std::string_view, 7> kRaceLabels = {
    "N/A", "Caucasian", "Black", "Hispanic", "Asian", "Native American", "Other"};
inline constexpr std::array<std::string_view, 9> kEducationLabels = {
    "N/A",        "6th Grade or Less",    "7th Grade",      "8th Grade", "9th Grade", "10th Grade",
    "11th Grade", "High School graduate", "Partial college"};

struct CodeTables {
    CodeTable gender{kGenderLabels, 6};
    CodeTable race{kRaceLabels, 15};
    CodeTable education{kEducationLabels, 28};
};

} // namespace qvoj
