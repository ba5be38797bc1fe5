/*
 * Checks new Secret Code entries and builds the texts shown while one is set. The two-entry check
 * first applies the one-entry length rule, then compares the entries.
 */
#include "core/shell/SecretCodeChange.h"

#include "core/base/Text.h"
#include "core/shell/SecretCode.h"

namespace qvoj {

std::optional<std::string> NewSecretCodeRefusal(std::string_view code) {
    // Length is in bytes of the view: "" and 9 characters are refused, 1 to 8 accepted.
    if (code.empty() || code.size() > kSecretCodeMaxLength)
        return "The Secret Code must be 1 to 8 characters long; it is unchanged.";
    return std::nullopt;
}

std::optional<std::string> NewSecretCodeRefusal(std::string_view first, std::string_view second) {
    if (std::optional<std::string> refusal = NewSecretCodeRefusal(first))
        return refusal;
    // Compared exactly, letter case included, so "k" and "K" are refused as different even though
    // storing upper-cases the code.
    if (first != second)
        return "The two entries differ; the Secret Code is unchanged.";
    return std::nullopt;
}

bool CurrentSecretCodeAsked(const SettingsFile& settings) {
    // True when a readable hash is stored, or when there is no settings file at all and the
    // default code holds.
    return !SecretCodeLocked(settings);
}

std::string NoCurrentSecretCodeMessage(const SettingsFile& settings) {
    return "No Secret Code can be read from the settings file " + toSingleByte(settings.path()) +
           ", so there is no current code to ask for.\n\nType a new Secret Code to set one.";
}

} // namespace qvoj
