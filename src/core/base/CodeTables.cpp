/*
 * Turns a stored code into its table's label, padded to the table's width; a code outside the
 * table reads as entry 0.
 */
#include "core/base/CodeTables.h"

#include "core/base/Text.h"

namespace qvoj {

std::string CodeTable::label(int code) const {
    // Example: 9 in the three-entry gender table falls back to "N/A".
    if (code < 0 || static_cast<std::size_t>(code) >= labels.size())
        code = 0;
    return padRight(labels[static_cast<std::size_t>(code)], width);
}

std::string CodeTable::label(char code) const {
    if (code < '0' || code > '9')
        return label(0);
    return label(code - '0');
}

} // namespace qvoj
