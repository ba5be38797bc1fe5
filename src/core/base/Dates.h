#pragma once
// Calendar dates as the client record stores them ("mm/dd/yyyy"). The client screens check
// typed dates with this and the report formats stored ones, so both agree on what a date is.
#include <string_view>

namespace qvoj {

// A stored date "m/d/yyyy" or "mm/dd/yyyy" (blanks around it allowed) as month, day, year;
// false when the text is not a calendar date.
bool ParseStoredDate(std::string_view text, int& month, int& day, int& year);

} // namespace qvoj
