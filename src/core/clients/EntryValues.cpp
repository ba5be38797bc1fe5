/*
 * Parses entry text: plain digit strings as numbers, "N"/"n" as the not-available mark, and
 * fixed-shape dates checked against the calendar by ParseStoredDate.
 */
#include "core/clients/EntryValues.h"

#include "core/base/Dates.h"

namespace qvoj {

std::optional<int> WholeNumber(std::string_view text) {
    // Nine digits at most keeps the int from overflowing; 999999999 is the largest value read.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsNotAvailableMark(std::string_view text) {
    return text == "N" || text == "n";
}

bool GoodDate(std::string_view text) {
    // The fixed shape first: the stored-date reader also takes "m/d/yyyy" and blanks around it.
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        return false;
    // Positions 0-1, 3-4 and 6-9 must be digits.
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9')
            return false;
    int month = 0, day = 0, year = 0;
    return ParseStoredDate(text, month, day, year);
}

} // namespace qvoj
