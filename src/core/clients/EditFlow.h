#pragma once
// Whether the main menu's "Edit Current Client" and "Add New Client" may start: the edit
// writes the current slot's record back into the client file, so there must be a file and the
// slot must be one of its records (slot 0 or a slot past the end would write where no client
// is).
#include "core/shell/ProgramState.h"

#include <optional>
#include <string>

namespace qvoj {

// The message the edit is refused with, or nothing when it may start.
std::optional<std::string> EditRefusal(const ProgramState& state);

// The same for "Add New Client": there must be a client file with room for one more client
// (the menu offers no new client when it is full; this is the refusal if one is asked for
// all the same).
std::optional<std::string> NewClientRefusal(const ProgramState& state);

} // namespace qvoj
