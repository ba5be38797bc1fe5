#pragma once
// The Secret Code that guards the supervisor functions. It used to be a letter built into the
// program; it is now a setting of the same default value, kept in qvoj.ini only as a salted,
// deliberately slow hash ([Settings] SecretCodeHash), so reading the settings file does not
// give the code away. The first start stores the default's hash; from then on a settings
// file without a readable hash (damaged, edited, emptied) locks the supervisor functions
// instead of falling back to the default.
#include "core/shell/Settings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qvoj {

// The prompt accepts at most this many characters.
inline constexpr std::size_t kSecretCodeMaxLength = 8;

// The code until one is set.
inline constexpr std::string_view kDefaultSecretCode = "K";

// True when `entry`, upper-cased, is the Secret Code. Entries longer than 8 characters never
// match. With no settings file at all the default is the code; a settings file without a
// readable hash matches nothing (no exception).
bool SecretCodeMatches(const SettingsFile& settings, std::string_view entry);

// When the settings file exists but holds no readable Secret Code hash: the message that
// says the supervisor functions are locked (and no new client can start) and how to set the
// code again. Nothing otherwise.
std::optional<std::string> SecretCodeLocked(const SettingsFile& settings);

// At start-up: when there is no settings file yet, creates it holding the default code's
// hash. Throws FileError when it cannot be written (the default then still holds, as there
// is still no file).
void StoreDefaultSecretCode(SettingsFile& settings);

// Stores the hash of `code`, upper-cased, as the new Secret Code. Throws std::invalid_argument
// for an empty code or one longer than 8 characters, FileError when the settings file cannot
// be written, std::runtime_error when the hash cannot be computed.
void StoreSecretCode(SettingsFile& settings, std::string_view code);

} // namespace qvoj
