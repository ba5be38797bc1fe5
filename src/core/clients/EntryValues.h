#pragma once
// What the entry screens accept as a number, as "not available" and as a date. The client
// information, court history and answer screens share these, so a value one screen accepts is
// read the same way by every other part of the program (the scoring engine reads a count by its
// digits, the report prints it as stored).
#include <optional>
#include <string_view>

namespace qvoj {

// The value of a text made only of the digits 0-9 (at most nine of them); nothing for any other
// text, the empty one included. "05" is 5; " 5", "+5", "5." and "1a" are not numbers.
std::optional<int> WholeNumber(std::string_view text);

// The single letter that marks a value as not available: "N" or "n".
bool IsNotAvailableMark(std::string_view text);

// True when `text` is a calendar date written "mm/dd/yyyy": two-digit month 01-12, two-digit
// day that the month has (February 29 only in a leap year), four-digit year from 0001.
bool GoodDate(std::string_view text);

} // namespace qvoj
