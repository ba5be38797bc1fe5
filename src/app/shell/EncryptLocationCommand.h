#pragma once
// `qvoj --encrypt-data-location DIR [--passphrase-fd N]`: sets up an encrypted data location
// from a terminal or a script, without a window: a new, empty one in a folder without a client
// file, or the plain location there encrypted. The passphrase is the first line read from
// descriptor N, or typed twice at the terminal, not echoed; never an argument. The recovery
// key is printed once, on a line of its own.
#include "core/base/ProgramPaths.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace qvoj {

// Returns the process exit code: 0 set up, 1 refused (nothing changed: no passphrase, a
// passphrase too short or typed differently, a location encrypted already or one whose client
// file cannot be used as it is), 2 the location could not be read or written.
int runEncryptDataLocation(const ProgramPaths& paths, const std::string& folder,
                           std::optional<int> passphraseFd, std::ostream& out, std::ostream& err);

} // namespace qvoj
