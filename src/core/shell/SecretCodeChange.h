#pragma once
// Setting a new Secret Code: the same rules at the terminal (qvoj --set-secret-code) and in the
// main menu's Options, "Change Secret Code...": 1 to 8 characters, typed twice alike. In the
// menu the current code is asked first, whenever there is one that can be verified; when the
// settings file holds none (it was damaged or emptied) there is nothing to ask, and a new code
// is what unlocks the supervisor functions again, as the terminal does.
#include "core/shell/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace qvoj {

// The first entry of a new code: why it is refused, or nothing.
std::optional<std::string> NewSecretCodeRefusal(std::string_view code);
// Both entries: why they are refused (the first's refusal, or that they differ), or nothing.
std::optional<std::string> NewSecretCodeRefusal(std::string_view first, std::string_view second);

// Whether the current code is asked before a new one is taken.
bool CurrentSecretCodeAsked(const SettingsFile& settings);

// What the supervisor is told before a new code is taken without the current one.
std::string NoCurrentSecretCodeMessage(const SettingsFile& settings);

inline constexpr const char* kSecretCodeChangedMessage = "The Secret Code has been changed.";

} // namespace qvoj
