#pragma once
// The Secret Code that guards the supervisor functions. It used to be a letter built into the
// program; it is now a setting of the same default value, kept in qvoj.ini only as a salted,
// deliberately slow hash ([Settings] SecretCodeHash), so reading the settings file does not
// give the code away.
#include "core/shell/Settings.h"

#include <cstddef>
#include <string_view>

namespace qvoj {

// The prompt accepts at most this many characters.
inline constexpr std::size_t kSecretCodeMaxLength = 8;

// The code used while no hash is stored.
inline constexpr std::string_view kDefaultSecretCode = "K";

// True when `entry`, upper-cased, is the Secret Code. Entries longer than 8 characters never
// match; a stored hash that cannot be read as one never matches either (no exception), so a
// damaged settings file locks the supervisor functions rather than opening them.
bool SecretCodeMatches(const SettingsFile& settings, std::string_view entry);

// Stores the hash of `code`, upper-cased, as the new Secret Code. Throws std::invalid_argument
// for an empty code or one longer than 8 characters, FileError when the settings file cannot
// be written, std::runtime_error when the hash cannot be computed.
void StoreSecretCode(SettingsFile& settings, std::string_view code);

} // namespace qvoj
