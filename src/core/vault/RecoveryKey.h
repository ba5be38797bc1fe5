#pragma once
// The recovery key of an encrypted data location: 128 random bits that open the location
// when its passphrase is lost. It is shown once, when the location is set up, as seven
// groups of four characters ("7KQ2-M0XH-..."): 26 characters of the key (base 32, in an
// alphabet without I, L, O and U, so that nothing written down reads two ways) and 2 check
// characters that catch a mistyped group before anything is tried.
#include "core/vault/SecretBytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

inline constexpr std::size_t kRecoveryKeyBytes = 16;
inline constexpr int kRecoveryKeyGroups = 7;
inline constexpr int kRecoveryKeyGroupLength = 4;

// A new random recovery key.
SecretBytes NewRecoveryKey();

// The key as it is shown and written down: seven groups of four joined by "-".
std::string RecoveryKeyText(const SecretBytes& key);

// What the user typed, read back: letters in either case, with or without the dashes and
// blanks, O read as 0 and I or L as 1. Nothing when it is not a recovery key (a character
// outside the alphabet, too few or too many characters, or the check characters disagree);
// `why`, when given, then says which, for the user.
std::optional<SecretBytes> ReadRecoveryKey(std::string_view typed, std::string* why = nullptr);

// Before set-up ends the user types some groups of the key back, to show it was written down.
// Which groups (numbered 1 to 7, in increasing order): `count` of them, chosen at random.
std::vector<int> PickConfirmationGroups(int count = 2);
// True when `typed` is those groups of `shownKey`, in that order (read as ReadRecoveryKey
// reads, so dashes, blanks and letter case do not matter).
bool ConfirmsRecoveryKey(std::string_view shownKey, const std::vector<int>& groups,
                         std::string_view typed);

} // namespace qvoj
