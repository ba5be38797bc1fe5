#pragma once
// The user's private runtime folder ($XDG_RUNTIME_DIR): in memory, readable by the user alone,
// emptied when the user's last session ends. What must never reach a disk (the report of an
// encrypted data location, its print copies) is written there, in a folder of the program's.
#include <stdexcept>
#include <string>

namespace qvoj {

// There is no private runtime folder to write to, or the one named is not private or not in
// memory. The message says which, and that nothing was written.
class NoPrivateRuntimeFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// $XDG_RUNTIME_DIR + "/qvoj", made (mode 0700) when it is missing. $XDG_RUNTIME_DIR must be
// an absolute path to a folder of the running user's that nobody else may enter, on a file
// system held in memory (tmpfs or ramfs); so must the program's folder in it. Throws
// NoPrivateRuntimeFolder otherwise.
std::string PrivateRuntimeFolder();

// The same, but nothing is made: empty when there is no such folder (yet).
std::string ExistingPrivateRuntimeFolder();

} // namespace qvoj
