/*
 * Parses a stored date by splitting on slashes, counting digits per part, then checking month
 * range and days in the month.
 */
#include "core/base/Dates.h"

#include "core/base/Text.h"

#include <string>

namespace qvoj {

bool ParseStoredDate(std::string_view text, int& month, int& day, int& year) {
    const std::string s = trimBlanks(text);
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (char c : s) {
        if (c == '/') {
            if (++part > 2)
                return false;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + (c - '0');
            // No part may grow past four digits.
            if (++digits[part] > 4)
                return false;
        } else {
            return false;
        }
    }
    // Needs exactly two slashes, a month and day of one or two digits, and a four-digit year:
    // "12/5/99" fails here.
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 ||
        digits[2] != 4)
        return false;
    month = parts[0];
    day = parts[1];
    year = parts[2];
    if (month < 1 || month > 12 || day < 1 || year < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gains a day only in leap years: "2/29/2024" passes, "2/29/2023" and "2/29/1900"
    // fail.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace qvoj
