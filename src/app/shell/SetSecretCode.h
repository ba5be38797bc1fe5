#pragma once
// `qvoj --set-secret-code`: the supervisor sets a new Secret Code from a terminal. Runs before
// any window exists, so it works without a display.
#include "core/shell/Settings.h"

#include <iosfwd>
#include <unistd.h>

namespace qvoj {

// Asks twice for the new code (without echo when `in` is a terminal), checks 1 to 8 characters
// and that both entries agree, stores its hash in the settings file and says so in one line.
// Returns the process exit code: 0 stored, 1 refused (nothing changed), 2 not written.
int runSetSecretCode(SettingsFile& settings, int in = STDIN_FILENO);
int runSetSecretCode(SettingsFile& settings, int in, std::ostream& out, std::ostream& err);

} // namespace qvoj
