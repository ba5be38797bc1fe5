#include "core/shell/SecretCode.h"

#include "core/shell/Text.h"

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

} // namespace

bool SecretCodeMatches(const SettingsFile& settings, std::string_view entry) {
    if (entry.size() > kSecretCodeMaxLength)
        return false;
    const std::string code = upperAscii(entry);

    const std::optional<std::string> stored = settings.value(kSection, kKey);
    if (!stored)
        return code == kDefaultSecretCode;

    ensureSodium();
    // A stored value is a hash string; anything that is not one (cut short, edited, the
    // code written in the clear by hand) is rejected by the library and never matches.
    std::string hash = trimBlanks(*stored);
    if (!hash.empty() && hash.back() == '\r')
        hash = trimBlanks(std::string_view(hash).substr(0, hash.size() - 1));
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), code.data(), code.size()) == 0;
}

void StoreSecretCode(SettingsFile& settings, std::string_view code) {
    if (code.empty())
        throw std::invalid_argument("the Secret Code must not be empty");
    if (code.size() > kSecretCodeMaxLength)
        throw std::invalid_argument("the Secret Code must not be longer than 8 characters");
    const std::string upper = upperAscii(code);

    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, upper.data(), upper.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash the Secret Code");
    settings.write(kSection, kKey, hash);
}

} // namespace qvoj
