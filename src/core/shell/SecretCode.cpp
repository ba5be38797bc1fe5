#include "core/shell/SecretCode.h"

#include "core/base/Text.h"

#include <optional>
#include <sodium.h>
#include <stdexcept>
#include <string>

namespace qvoj {
namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKey = "SecretCodeHash";

void ensureSodium() {
    // sodium_init() is safe to call repeatedly and from any caller; it only fails when the
    // library cannot get randomness, and then no hash can be made or checked safely.
    if (sodium_init() < 0)
        throw std::runtime_error("the password hashing library cannot be initialised");
}

// The stored hash as a hash string the library can check, or nothing when the key is
// missing or its value is not one (cut short, edited, the code typed in the clear).
std::optional<std::string> storedHash(const SettingsFile& settings) {
    const std::optional<std::string> stored = settings.value(kSection, kKey);
    if (!stored)
        return std::nullopt;
    const std::string hash = trimBlanks(*stored);
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return std::nullopt;
    ensureSodium();
    if (crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return std::nullopt;
    return hash;
}

// No settings file at all: the program has not started here yet, and the default holds
// until the first start stores its hash. A file that cannot even be looked at counts as
// there, so it locks.
bool noSettingsFile(const SettingsFile& settings) {
    try {
        return !settings.exists();
    } catch (const FileError&) {
        return false;
    }
}

std::string hashOf(std::string_view code) {
    const std::string upper = upperAscii(code);
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, upper.data(), upper.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash the Secret Code");
    return hash;
}

} // namespace

bool SecretCodeMatches(const SettingsFile& settings, std::string_view entry) {
    if (entry.size() > kSecretCodeMaxLength)
        return false;
    const std::string code = upperAscii(entry);
    const std::optional<std::string> hash = storedHash(settings);
    if (!hash)
        return noSettingsFile(settings) && code == kDefaultSecretCode;
    return crypto_pwhash_str_verify(hash->c_str(), code.data(), code.size()) == 0;
}

std::optional<std::string> SecretCodeLocked(const SettingsFile& settings) {
    if (storedHash(settings) || noSettingsFile(settings))
        return std::nullopt;
    return "The Secret Code cannot be read from the settings file " + settings.path() +
           " (the file is damaged or the code was removed), so the supervisor functions are "
           "locked and no new client can be started.\n\nTo set the Secret Code again, choose "
           "Options, Change Secret Code... in the main menu, or run:  qvoj --set-secret-code";
}

void StoreDefaultSecretCode(SettingsFile& settings) {
    // Hashing is deliberately slow: only a start that finds no settings file pays for it.
    if (!noSettingsFile(settings))
        return;
    settings.createWith(kSection, kKey, hashOf(kDefaultSecretCode));
}

void StoreSecretCode(SettingsFile& settings, std::string_view code) {
    if (code.empty())
        throw std::invalid_argument("the Secret Code must not be empty");
    if (code.size() > kSecretCodeMaxLength)
        throw std::invalid_argument("the Secret Code must not be longer than 8 characters");
    settings.write(kSection, kKey, hashOf(code));
}

} // namespace qvoj
