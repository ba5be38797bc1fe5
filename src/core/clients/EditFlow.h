#pragma once
// Whether the main menu's "Edit Current Client" may start: the edit writes the current slot's
// record back into the client file, so there must be a file and the slot must be one of its
// records (slot 0 or a slot past the end would write where no client is).
#include "core/shell/ProgramState.h"

#include <optional>
#include <string>

namespace qvoj {

// The message the edit is refused with, or nothing when it may start.
std::optional<std::string> EditRefusal(const ProgramState& state);

} // namespace qvoj
