/*
 * Reads, slices and writes a client record's fixed-width bytes through kFieldLayout. fromBytes
 * copies file bytes into a blank-filled record, view and get return a field at its full stored
 * width, and set writes a value left-justified and blank-padded.
 */
#include "core/clients/ClientRecord.h"

#include <algorithm>

namespace qvoj {

static_assert(kFieldLayout.back().offset + kFieldLayout.back().width == kRecordLength);

ClientRecord ClientRecord::fromBytes(std::string_view bytes) {
    ClientRecord r;
    // A shorter input keeps the default constructor's blanks after it; bytes past kRecordLength
    // are dropped.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRecordLength), r.bytes_.begin());
    return r;
}

std::string_view ClientRecord::view(Field f) const {
    const auto& l = layoutOf(f);
    return {bytes_.data() + l.offset, l.width};
}

std::string ClientRecord::get(Field f) const { return std::string(view(f)); }

void ClientRecord::set(Field f, std::string_view value) {
    const auto& l = layoutOf(f);
    // A 30-character name in the 25-wide Name field keeps its first 25, so n equals the width and
    // nothing is blank-filled.
    const std::size_t n = std::min(value.size(), l.width);
    std::copy_n(value.begin(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(l.offset));
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(l.offset + n), l.width - n, ' ');
}

} // namespace qvoj
