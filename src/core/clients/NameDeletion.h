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
// to "1". The names are first written over in the client file itself (synced), so no copy of
// them is left in the blocks the file lay in (not in an encrypted client file, where no name
// lies as it reads); then the whole file is saved as every save is.
// Nothing is written when every name is already deleted. A failure (FileError) may come after
// some names were written over: those stay erased, in the table as in the file (a name is
// never written back), with NameDeleted still "0", and deleting again finishes the work.
// Then the temporary files left in the data location by saves that were stopped (they hold
// names too) are erased and removed.
void DeleteClientNames(ProgramState& state);

} // namespace qvoj
