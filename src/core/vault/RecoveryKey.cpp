#include "core/vault/RecoveryKey.h"

#include <algorithm>
#include <sodium.h>
#include <stdexcept>

namespace qvoj {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kKeySymbols = 26;  // 128 bits in fives, the last two bits zero
constexpr std::size_t kCheckSymbols = 2; // a check sum of the key symbols
constexpr std::size_t kSymbols = kKeySymbols + kCheckSymbols;
static_assert(kSymbols == std::size_t(kRecoveryKeyGroups * kRecoveryKeyGroupLength));

// A std::string that holds key characters is wiped before it goes.
struct WipedString {
    std::string s;
    ~WipedString() { sodium_memzero(s.data(), s.size()); }
};

// The two check symbols of the key symbols: their sum weighted by position, modulo the prime
// 1021. Changing one symbol changes the sum by a weight (1 to 26) times a difference (1 to
// 31), never a multiple of 1021, and swapping two neighbours changes it by their difference:
// every mistyped character, and every swapped pair of neighbouring key symbols, is caught.
std::string checkSymbols(std::string_view keySymbols) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < keySymbols.size(); ++i)
        sum += unsigned(i + 1) * unsigned(kAlphabet.find(keySymbols[i]));
    const unsigned check = sum % 1021;
    return {kAlphabet[check >> 5], kAlphabet[check & 31]};
}

// The key symbols of 16 bytes, most significant bit first.
std::string keySymbols(const unsigned char* key) {
    std::string out;
    out.reserve(kSymbols); // room for the check symbols too: no copy is left unwiped
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < kRecoveryKeyBytes; ++i) {
        buffer = (buffer << 8) | key[i];
        bits += 8;
        while (bits >= 5) {
            out += kAlphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
        buffer &= (1u << bits) - 1;
    }
    out += kAlphabet[(buffer << (5 - bits)) & 31];
    return out;
}

// The typed text as alphabet symbols in `out`; false (with the reason) when it cannot be one.
bool normalise(std::string_view typed, WipedString& out, std::string* why) {
    for (const char raw : typed) {
        if (raw == ' ' || raw == '-' || raw == '\t')
            continue;
        char c = raw >= 'a' && raw <= 'z' ? char(raw - 'a' + 'A') : raw;
        if (c == 'O')
            c = '0';
        else if (c == 'I' || c == 'L')
            c = '1';
        if (kAlphabet.find(c) == std::string_view::npos) {
            if (why)
                *why = raw > ' ' && raw < 0x7f
                           ? "\"" + std::string(1, raw) + "\" is not a character of a recovery key."
                           : "It holds a character that is not part of a recovery key.";
            return false;
        }
        out.s += c;
    }
    return true;
}

} // namespace

SecretBytes NewRecoveryKey() {
    return SecretBytes(kRecoveryKeyBytes,
                       [](unsigned char* p) { randombytes_buf(p, kRecoveryKeyBytes); });
}

std::string RecoveryKeyText(const SecretBytes& key) {
    const SecretBytes::Reader r = key.read();
    WipedString symbols{keySymbols(r.data())};
    symbols.s += checkSymbols(symbols.s);
    std::string text;
    for (int g = 0; g < kRecoveryKeyGroups; ++g) {
        if (g > 0)
            text += '-';
        text.append(symbols.s, std::size_t(g * kRecoveryKeyGroupLength), kRecoveryKeyGroupLength);
    }
    return text;
}

std::optional<SecretBytes> ReadRecoveryKey(std::string_view typed, std::string* why) {
    WipedString symbols;
    symbols.s.reserve(typed.size()); // never reallocated, so no unwiped copy is left behind
    if (!normalise(typed, symbols, why))
        return std::nullopt;
    if (symbols.s.size() != kSymbols) {
        if (why)
            *why = "A recovery key has " + std::to_string(kSymbols) +
                   " characters (seven groups of four); " + std::to_string(symbols.s.size()) +
                   (symbols.s.size() == 1 ? " was" : " were") + " typed.";
        return std::nullopt;
    }
    const auto value = [&](std::size_t i) { return unsigned(kAlphabet.find(symbols.s[i])); };
    // The last key symbol carries 3 bits of the key and 2 that are always zero.
    const std::string_view keyPart = std::string_view(symbols.s).substr(0, kKeySymbols);
    const bool typo = (value(kKeySymbols - 1) & 3u) != 0 ||
                      checkSymbols(keyPart) != std::string_view(symbols.s).substr(kKeySymbols);
    if (typo) {
        if (why)
            *why = "It does not read as a recovery key: a character is mistyped. Check each "
                   "group against the written key.";
        return std::nullopt;
    }
    SecretBytes key(kRecoveryKeyBytes, [&](unsigned char* p) {
        unsigned buffer = 0;
        int bits = 0;
        std::size_t out = 0;
        for (std::size_t i = 0; i < kKeySymbols && out < kRecoveryKeyBytes; ++i) {
            buffer = (buffer << 5) | value(i);
            bits += 5;
            if (bits >= 8) {
                p[out++] = static_cast<unsigned char>(buffer >> (bits - 8));
                bits -= 8;
                buffer &= (1u << bits) - 1;
            }
        }
    });
    return key;
}

std::vector<int> PickConfirmationGroups(int count) {
    if (count < 1 || count > kRecoveryKeyGroups)
        throw std::invalid_argument("the groups to type back must be 1 to 7");
    ensureCryptoReady();
    std::vector<int> groups;
    while (int(groups.size()) < count) {
        const int g = int(randombytes_uniform(kRecoveryKeyGroups)) + 1;
        if (std::find(groups.begin(), groups.end(), g) == groups.end())
            groups.push_back(g);
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

bool ConfirmsRecoveryKey(std::string_view shownKey, const std::vector<int>& groups,
                         std::string_view typed) {
    WipedString shown, got, wanted;
    if (!normalise(shownKey, shown, nullptr) || !normalise(typed, got, nullptr) ||
        shown.s.size() != kSymbols || groups.empty())
        return false;
    for (const int g : groups) {
        if (g < 1 || g > kRecoveryKeyGroups)
            return false;
        wanted.s.append(shown.s, std::size_t((g - 1) * kRecoveryKeyGroupLength),
                        kRecoveryKeyGroupLength);
    }
    return wanted.s == got.s;
}

} // namespace qvoj
