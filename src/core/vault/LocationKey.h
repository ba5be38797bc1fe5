#pragma once
// An encrypted data location. Its client file is DATA401.QVE (never DATA401.QVJ, which an
// older version would read as records and save over): a header that holds the location's
// random data key twice, wrapped once by a key derived from the location's passphrase and
// once by its recovery key, then the same 233-byte records as a plain client file, encrypted
// under the data key with a fresh random nonce at every save. The other small files of the
// location (the recovery files of on-screen tests) are encrypted under the same key, each
// marked with what it holds, so one cannot be passed off as another. The byte layout is in
// the README ("An encrypted data location").
//
// LocationKey is the unlocked key of one location, held by the program while the location is
// open: the client file's load and save hand their bytes through openClientFile and
// sealClientFile, and every file is still written by the safe writer (the bytes are
// encrypted in memory first). The key lives in locked, guarded memory that is wiped when the
// LocationKey goes (the location is closed, or the program ends).
#include "core/clients/ClientFile.h"
#include "core/vault/SecretBytes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qvoj {

inline constexpr const char* kEncryptedClientFileName = "DATA401.QVE";
// The bytes of an encrypted client file besides its records: header, nonce and tag. A full
// one (51 clients) is 12,153 bytes.
inline constexpr std::size_t kEncryptedClientFileOverhead = 270;
// The bytes any other sealed file of the location (LocationKey::seal) has besides what it
// holds: its prefix (what it is, whose it is), nonce and tag.
inline constexpr std::size_t kSealedFileOverhead = 67;

// Whether `bytes` begin as every file of an encrypted location does (whatever location, and
// whether or not the rest is whole).
bool LooksEncrypted(std::string_view bytes);

// How hard the passphrase is to guess: the Argon2id limits a passphrase is stretched with,
// kept in the file's header so that a location made with other limits still opens.
struct KeyDerivation {
    std::uint32_t opsLimit = 0;    // passes over the memory
    std::uint32_t memLimitKiB = 0; // memory used, in KiB
};

// The limits a new location gets: 4 passes over 128 MiB, about 0.3 s per try on a busy
// two-core machine, well under a second to unlock (bench/vault_bench.cpp measures it).
KeyDerivation DefaultKeyDerivation();

// A wrong passphrase costs at least this long, however fast the machine derives the key, so
// that guessing through the program stays slow.
inline constexpr std::chrono::milliseconds kMinimumFailedTry{250};

// What a file of the location holds; written in the file and authenticated with its contents.
enum class SealedContents : std::uint8_t {
    ClientFile = 1,
    InterruptedTest = 2, // a recovery file of an on-screen test
};

// An encrypted file that is not opened. Nothing was changed: no file written, the key (when
// there is one) as it was. A refusal, the program keeping data safe, like ClientFileRefused.
class VaultRefused : public ClientFileRefused {
public:
    enum class Reason {
        NotEncrypted,     // not a file of an encrypted location at all
        UnknownVersion,   // made by a newer version of the program
        WrongContents,    // holds something else than was asked for
        OtherLocation,    // belongs to another encrypted location
        HeaderChanged,    // the passphrase was changed since the key was unlocked
        Damaged,          // changed from outside, cut short, or damaged on the disk
        WrongPassphrase,  // the passphrase does not unlock it
        WrongRecoveryKey, // the recovery key does not unlock it, or is mistyped
    };
    VaultRefused(Reason reason, const std::string& message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Why a passphrase cannot be given to a location (fewer than 8 characters), or nothing. The
// passphrase is UTF-8 as typed (the screens hand it over in one Unicode form, NFC).
inline constexpr std::size_t kMinimumPassphraseLength = 8;
std::optional<std::string> PassphraseProblem(std::string_view passphrase);

class LocationKey {
public:
    struct NewLocation;

    // Sets up a new location: a new random data key and recovery key. `recoveryKey` of the
    // result is shown to the user once, and the location holds no other copy of it. Throws
    // std::invalid_argument when PassphraseProblem finds one.
    static NewLocation create(std::string_view passphrase,
                              const KeyDerivation& limits = DefaultKeyDerivation());

    // The key of the encrypted client file `fileBytes` (read from `path`, which messages
    // name), unlocked with its passphrase. Throws VaultRefused; a wrong passphrase takes at
    // least `minimumFailedTry`.
    static LocationKey unlock(std::string_view fileBytes, std::string_view passphrase,
                              const std::string& path,
                              std::chrono::milliseconds minimumFailedTry = kMinimumFailedTry);
    // The same, with the recovery key as typed (see ReadRecoveryKey).
    static LocationKey unlockWithRecoveryKey(std::string_view fileBytes, std::string_view typed,
                                             const std::string& path);

    ~LocationKey();
    LocationKey(LocationKey&&) noexcept;
    LocationKey& operator=(LocationKey&&) noexcept;

    // The whole encrypted client file holding `records` (the plain client file's bytes).
    std::string sealClientFile(std::string_view records) const;
    // The records of the encrypted client file `fileBytes`, read from `path`. Throws
    // VaultRefused when it is not this location's client file as unlocked, or was changed.
    std::string openClientFile(std::string_view fileBytes, const std::string& path) const;

    // Any other small file of the location, encrypted under its key and marked as holding
    // `contents`; and read back, refused unless it holds `contents` and is this location's.
    std::string seal(SealedContents contents, std::string_view bytes) const;
    std::string open(SealedContents contents, std::string_view fileBytes,
                     const std::string& path) const;

    // Throws VaultRefused (WrongPassphrase) unless `passphrase` unlocks this location as it
    // is now, at the same cost as unlock: asked again before the passphrase is changed.
    void checkPassphrase(std::string_view passphrase, const std::string& path,
                         std::chrono::milliseconds minimumFailedTry = kMinimumFailedTry) const;

    // Changing the passphrase, in two steps so the key in use changes only once the file does:
    // withNewPassphrase gives the same data key under a new header (a new salt and passphrase
    // slot, the recovery slot as it was); that key's rewrapClientFile gives the client file
    // `fileBytes` with the new header and its encrypted records unchanged, byte for byte.
    // Save those bytes, then put the new key in the old one's place.
    LocationKey withNewPassphrase(std::string_view newPassphrase,
                                  const KeyDerivation& limits = DefaultKeyDerivation()) const;
    std::string rewrapClientFile(std::string_view fileBytes, const std::string& path) const;

    // The Argon2id limits of the passphrase slot as unlocked.
    KeyDerivation keyDerivation() const;
    // The location's id, made at random with it and kept in the client file's header: 32
    // lowercase hex digits (nothing secret).
    std::string locationId() const;

private:
    struct Keys;
    LocationKey(std::unique_ptr<Keys> keys, std::string header);
    std::unique_ptr<Keys> keys_;
    std::string header_; // the client file's header as unlocked (nothing secret in it)
};

struct LocationKey::NewLocation {
    LocationKey key;
    std::string recoveryKey; // as shown: seven groups of four
};

} // namespace qvoj
