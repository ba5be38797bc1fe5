#pragma once
// Deleting the names of all clients on a data disk (module DelNames), for when the supervisor
// is done with the disk. The supervisor is told a deleted name "CANNOT be retrieved", so the
// name is overwritten with random characters rather than encoded: nothing of it is left to
// decode. Spaces stay where they were, so the client list still shows a name-shaped entry.
#include "core/shell/ProgramState.h"

#include <string>

namespace qvoj {

// `name` with every character but the space replaced by a random printable character
// ("!" to "~") that differs from the one it replaces. Throws std::runtime_error when the
// system's secure random source cannot be used.
std::string EraseName(const std::string& name);

// For slots 1 to ClientCount whose NameDeleted is not "1": erases Name and sets NameDeleted
// to "1", all in one save of the client file. The table changes only once the save
// succeeded: a failed save (FileError) leaves every name in the table and the file as it
// was. Nothing is written when every name is already deleted.
void DeleteClientNames(ProgramState& state);

} // namespace qvoj
