/*
 * Manages the keys of an encrypted data location with libsodium. A client file's header holds one
 * random data key wrapped twice with XChaCha20-Poly1305: once under an Argon2id key from the
 * passphrase, and once under a keyed BLAKE2b hash of the recovery key. A BLAKE2b tag made with a
 * header subkey covers the whole header. `create` builds that header; `unlock` and
 * `unlockWithRecoveryKey` check its format, unwrap the data key and then verify the tag. The
 * resulting LocationKey keeps the subkeys and the header as unlocked (`header_`), and every later
 * seal, open, check or rewrap is measured against that stored header.
 */
#include "core/vault/LocationKey.h"

#include "core/vault/RecoveryKey.h"

#include <algorithm>
#include <sodium.h>
#include <stdexcept>
#include <thread>

namespace qvoj {
namespace {

// The layout (README, "An encrypted data location"). Every file of a location begins with
// the same prefix.
constexpr std::string_view kMagic = "QVOJ-ENC";
// Written little-endian at offset 8 by put16. checkPrefix refuses any other value as
// UnknownVersion before it reads anything further.
constexpr std::uint16_t kVersion = 1;
// The magic fills bytes 0 to 7, the version 8 to 9, the contents byte 10, and the location id 11
// to 26.
constexpr std::size_t kVersionAt = 8, kContentsAt = 10, kLocationIdAt = 11;
constexpr std::size_t kLocationIdBytes = 16;
constexpr std::size_t kPrefixBytes = kLocationIdAt + kLocationIdBytes; // 27

constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;    // 32
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES; // 24
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;      // 16
// A wrapped key is the 32 encrypted key bytes plus a 16-byte Poly1305 tag. It is stored after its
// own 24-byte nonce, so a slot's nonce and wrapped key take 72 bytes.
constexpr std::size_t kWrappedBytes = kKeyBytes + kTagBytes;                      // 48
constexpr std::size_t kSaltBytes = crypto_pwhash_argon2id_SALTBYTES;              // 16

// The client file's header: the two key slots and a tag over all of it.
constexpr std::uint8_t kPassphraseSlot = 1, kRecoverySlot = 2, kArgon2id13 = 1;
// The passphrase slot runs from 27 to 124: type, algorithm, ops (4), memory (4), salt (16), nonce
// (24) and wrapped key (48), which is 98 bytes. The recovery slot, with type, nonce and wrapped
// key, takes 73 bytes and ends at 197. The 32-byte tag then brings the header to 230.
constexpr std::size_t kPassSlotAt = kPrefixBytes;               // 27: type
constexpr std::size_t kKdfAt = kPassSlotAt + 1;                 // 28: algorithm
constexpr std::size_t kOpsAt = kKdfAt + 1;                      // 29: u32
constexpr std::size_t kMemAt = kOpsAt + 4;                      // 33: u32, KiB
constexpr std::size_t kSaltAt = kMemAt + 4;                     // 37
constexpr std::size_t kPassNonceAt = kSaltAt + kSaltBytes;      // 53
constexpr std::size_t kPassKeyAt = kPassNonceAt + kNonceBytes;  // 77
constexpr std::size_t kRecSlotAt = kPassKeyAt + kWrappedBytes;  // 125: type
constexpr std::size_t kRecNonceAt = kRecSlotAt + 1;             // 126
constexpr std::size_t kRecKeyAt = kRecNonceAt + kNonceBytes;    // 150
constexpr std::size_t kHeaderTagAt = kRecKeyAt + kWrappedBytes; // 198
constexpr std::size_t kHeaderTagBytes = 32;
constexpr std::size_t kHeaderBytes = kHeaderTagAt + kHeaderTagBytes; // 230
static_assert(kHeaderBytes == 230);
// Keeps the header's public sizes tied to this layout: 230+24+16 = 270 and 27+24+16 = 67.
static_assert(kHeaderBytes + kNonceBytes + kTagBytes == kEncryptedClientFileOverhead);
static_assert(kPrefixBytes + kNonceBytes + kTagBytes == kSealedFileOverhead);

// Limits a header may ask for: beyond them the file is taken as damaged rather than left to
// run for minutes or take all the memory (a new location's are 4 passes over 128 MiB).
constexpr std::uint32_t kMaxOpsLimit = 16;
constexpr std::uint32_t kMinMemKiB = crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024; // 8
constexpr std::uint32_t kMaxMemKiB = 1024 * 1024;                                // 1 GiB

// Subkeys of the data key, one for each use.
constexpr char kSubkeyContext[crypto_kdf_CONTEXTBYTES] = {'Q', 'V', 'O', 'J', 'D', 'A', 'T', 'A'};
// Subkey ids for crypto_kdf. Changing either id, or the context, derives different subkeys, so
// existing bodies or header tags would no longer verify.
constexpr std::uint64_t kContentsSubkey = 1, kHeaderSubkey = 2;

// Little-endian: put16(out, 1) appends 0x01 then 0x00.
void put16(std::string& out, std::uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}
// Reads `bytes` little-endian from `at`, taking the highest byte first. For example, bytes 00 00
// 02 00 at kMemAt give 0x00020000 = 131072 KiB (128 MiB). The caller must ensure the bytes exist;
// checkHeader's minimum length covers every header read.
std::uint32_t get(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}
const unsigned char* u(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* u(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}
std::string randomBytes(std::size_t n) {
    std::string s(n, '\0');
    randombytes_buf(s.data(), n);
    return s;
}

std::string contentsName(unsigned contents) {
    switch (contents) {
    case unsigned(SealedContents::ClientFile):
        return "a client file";
    case unsigned(SealedContents::InterruptedTest):
        return "the recovery file of an on-screen test";
    default:
        return "something this version of the program does not know";
    }
}

// Every refusal ends with "Nothing was changed.", so callers must throw before writing anything.
[[noreturn]] void refuse(VaultRefused::Reason reason, const std::string& text) {
    throw VaultRefused(reason, text + " Nothing was changed.");
}
[[noreturn]] void damaged(const std::string& path) {
    refuse(VaultRefused::Reason::Damaged,
           "The encrypted file " + path +
               " is damaged (changed from outside, cut short, or spoilt on the disk) and cannot "
               "be opened.");
}

// The prefix every file of a location starts with, checked for `contents`; the file must be
// at least `minimum` bytes long. Returns the location id.
std::string_view checkPrefix(std::string_view file, SealedContents contents, std::size_t minimum,
                             const std::string& path) {
    // An empty file is reported as damaged, not as a file that is not encrypted.
    if (file.empty())
        damaged(path); // a file made and not yet written when the power went
    // Compares only as much of the magic as the file holds. "QVOJ" passes here and then fails the
    // length check below as damaged, while a file that starts with other bytes is NotEncrypted.
    if (file.substr(0, kMagic.size()) != kMagic.substr(0, file.size()))
        refuse(VaultRefused::Reason::NotEncrypted,
               "The file " + path + " is not a file of an encrypted data location.");
    if (file.size() < kVersionAt + 2)
        damaged(path);
    if (const std::uint32_t version = get(file, kVersionAt, 2); version != kVersion)
        refuse(VaultRefused::Reason::UnknownVersion,
               "The encrypted file " + path + " is in format " + std::to_string(version) +
                   ", which this version of the program cannot read (it reads format " +
                   std::to_string(kVersion) + "); it may have been made by a newer version.");
    // The contents byte is at index 10, so the file needs more than 10 bytes.
    if (file.size() <= kContentsAt)
        damaged(path);
    if (const auto held = static_cast<unsigned char>(file[kContentsAt]); held != unsigned(contents))
        refuse(VaultRefused::Reason::WrongContents, "The file " + path + " holds " +
                                                        contentsName(held) + ", not " +
                                                        contentsName(unsigned(contents)) + ".");
    // The length is checked only after version and contents, so a short file of another format or
    // kind still gets the more specific refusal.
    if (file.size() < minimum)
        damaged(path);
    // Returns a view into `file`, valid only while the caller's bytes live.
    return file.substr(kLocationIdAt, kLocationIdBytes);
}

// A client file's header, checked for what this version knows (the slots' types, the key
// derivation's algorithm and limits); whether it is authentic is for the key to tell.
void checkHeader(std::string_view file, const std::string& path) {
    // 270 bytes is the smallest whole client file: a header plus a sealed empty body.
    checkPrefix(file, SealedContents::ClientFile, kHeaderBytes + kNonceBytes + kTagBytes, path);
    const std::uint32_t ops = get(file, kOpsAt, 4), mem = get(file, kMemAt, 4);
    // Accepts ops from 1 to 16 and memory from 8 to 1048576 KiB. This bounds the Argon2id work
    // before any passphrase is tried.
    if (static_cast<unsigned char>(file[kPassSlotAt]) != kPassphraseSlot ||
        static_cast<unsigned char>(file[kKdfAt]) != kArgon2id13 ||
        static_cast<unsigned char>(file[kRecSlotAt]) != kRecoverySlot || ops < 1 ||
        ops > kMaxOpsLimit || mem < kMinMemKiB || mem > kMaxMemKiB)
        damaged(path);
}

// What each key slot is authenticated with besides its wrapped key: the prefix and the
// slot's own fields before its nonce.
std::string passphraseSlotData(std::string_view header) {
    // Bytes 0 to 52: the prefix, type, algorithm, limits and salt. Altering any of them makes the
    // unwrap fail.
    return std::string(header.substr(0, kPassNonceAt));
}
std::string recoverySlotData(std::string_view header) {
    // The prefix plus the recovery slot's type byte (28 bytes). This leaves out the passphrase
    // slot, so a recovery slot copied under a new passphrase slot still unwraps.
    return std::string(header.substr(0, kPrefixBytes)) + header[kRecSlotAt];
}

// The key that wraps the data key in the passphrase slot: Argon2id of the passphrase with the
// slot's salt and limits.
SecretBytes passphraseKey(std::string_view header, std::string_view passphrase) {
    // Memory is stored in KiB and converted to bytes, e.g. 131072 × 1024 = 134217728.
    // crypto_pwhash reads its 16-byte salt from the start of the view at kSaltAt.
    const std::uint32_t ops = get(header, kOpsAt, 4), memKiB = get(header, kMemAt, 4);
    return SecretBytes(kKeyBytes, [&](unsigned char* out) {
        // A failed derivation throws std::runtime_error, not VaultRefused.
        if (crypto_pwhash(out, kKeyBytes, passphrase.data(), passphrase.size(),
                          u(header.substr(kSaltAt)), ops, std::size_t(memKiB) * 1024,
                          crypto_pwhash_ALG_ARGON2ID13) != 0)
            throw std::runtime_error("There is not enough memory to derive the key from the "
                                     "passphrase.");
    });
}

// The key that wraps the data key in the recovery slot: the recovery key is random, so a
// keyed hash (bound to the location) is all it needs.
SecretBytes recoverySlotKey(const SecretBytes& recovery, std::string_view locationId) {
    // The recovery key is the hash key and the location id is in the message, so one recovery key
    // gives a different wrapping key for each location.
    const std::string message = "QVOJ recovery key slot " + std::string(locationId);
    const SecretBytes::Reader r = recovery.read();
    return SecretBytes(kKeyBytes, [&](unsigned char* out) {
        crypto_generichash(out, kKeyBytes, u(message), message.size(), r.data(), recovery.size());
    });
}

// Returns 72 bytes: a fresh random 24-byte nonce, then the 48-byte wrapped key, authenticated with
// `slotData`.
std::string wrap(const SecretBytes& dataKey, const SecretBytes& wrappingKey,
                 const std::string& slotData) {
    std::string out = randomBytes(kNonceBytes);
    out.resize(kNonceBytes + kWrappedBytes);
    const SecretBytes::Reader data = dataKey.read(), with = wrappingKey.read();
    crypto_aead_xchacha20poly1305_ietf_encrypt(u(out) + kNonceBytes, nullptr, data.data(),
                                               kKeyBytes, u(slotData), slotData.size(), nullptr,
                                               u(out), with.data());
    return out;
}

// The data key out of a slot (its nonce and wrapped key at `at`), or nothing when the
// wrapping key is not the one.
std::optional<SecretBytes> unwrap(std::string_view header, std::size_t at,
                                  const SecretBytes& wrappingKey, const std::string& slotData) {
    // Set inside the fill callback. On failure the filled SecretBytes is discarded and nothing is
    // returned.
    bool opened = false;
    const SecretBytes::Reader with = wrappingKey.read();
    SecretBytes key(kKeyBytes, [&](unsigned char* out) {
        opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
                     out, nullptr, nullptr, u(header.substr(at + kNonceBytes)), kWrappedBytes,
                     u(slotData), slotData.size(), u(header.substr(at)), with.data()) == 0;
    });
    if (!opened)
        return std::nullopt;
    return key;
}

// Waits out the rest of a failed try's least cost.
void payForFailedTry(std::chrono::steady_clock::time_point started,
                     std::chrono::milliseconds minimum) {
    // sleep_until returns at once when the minimum has already passed. A derivation that took 300
    // ms against a 250 ms minimum adds no wait, while one that took 100 ms waits 150 ms more.
    std::this_thread::sleep_until(started + minimum);
}

std::size_t countCharacters(std::string_view utf8) {
    std::size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), so "é" in two bytes counts as
    // one character.
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

VaultRefused::VaultRefused(Reason reason, const std::string& message)
    : ClientFileRefused(message), reason_(reason) {}

// Only the 8-byte magic is checked, so a cut-short or foreign-location file still looks encrypted.
bool LooksEncrypted(std::string_view bytes) {
    return bytes.starts_with(kMagic);
}

KeyDerivation DefaultKeyDerivation() {
    // 4 passes over 131072 KiB; both values lie inside the ranges checkHeader accepts.
    return {4, 128 * 1024};
}

std::optional<std::string> PassphraseProblem(std::string_view passphrase) {
    if (countCharacters(passphrase) < kMinimumPassphraseLength)
        return "A passphrase needs at least " + std::to_string(kMinimumPassphraseLength) +
               " characters.";
    return std::nullopt;
}

// The data key and the subkeys made from it.
struct LocationKey::Keys {
    // `data` is the location's data key. `contents` encrypts file bodies and `header` keys the
    // header tag; both are derived once, at construction.
    SecretBytes data, contents, header;

    explicit Keys(SecretBytes dataKey)
        : data(std::move(dataKey)), contents(subkey(data, kContentsSubkey)),
          header(subkey(data, kHeaderSubkey)) {}

    static SecretBytes subkey(const SecretBytes& data, std::uint64_t id) {
        const SecretBytes::Reader r = data.read();
        return SecretBytes(kKeyBytes, [&](unsigned char* out) {
            crypto_kdf_derive_from_key(out, kKeyBytes, id, kSubkeyContext, r.data());
        });
    }
    // A new Keys from a byte copy of the data key. Its subkeys come out identical, since they are
    // derived the same way.
    std::unique_ptr<Keys> copy() const {
        const SecretBytes::Reader r = data.read();
        return std::make_unique<Keys>(SecretBytes(
            kKeyBytes, [&](unsigned char* out) { std::copy_n(r.data(), kKeyBytes, out); }));
    }

    // Keyed BLAKE2b over the header's first 198 bytes (everything before the tag), so `header`
    // must hold at least that many.
    std::string headerTag(std::string_view header) const {
        std::string tag(kHeaderTagBytes, '\0');
        const SecretBytes::Reader r = this->header.read();
        crypto_generichash(u(tag), kHeaderTagBytes, u(header), kHeaderTagAt, r.data(), kKeyBytes);
        return tag;
    }
    bool authentic(std::string_view header) const {
        const std::string tag = headerTag(header);
        // sodium_memcmp compares in constant time.
        return sodium_memcmp(tag.data(), header.data() + kHeaderTagAt, kHeaderTagBytes) == 0;
    }

    // `prefix`, a fresh nonce and `plain` encrypted and authenticated with the prefix.
    std::string seal(std::string prefix, std::string_view associated,
                     std::string_view plain) const {
        // Output is `prefix`, a nonce, then the ciphertext with its tag. For the client file only
        // the 27-byte prefix is the associated data, so a header can be replaced without
        // re-encrypting the body.
        std::string out = std::move(prefix);
        const std::size_t at = out.size();
        out += randomBytes(kNonceBytes);
        out.resize(at + kNonceBytes + plain.size() + kTagBytes);
        const SecretBytes::Reader r = contents.read();
        crypto_aead_xchacha20poly1305_ietf_encrypt(u(out) + at + kNonceBytes, nullptr, u(plain),
                                                   plain.size(), u(associated), associated.size(),
                                                   nullptr, u(out) + at, r.data());
        return out;
    }
    // The contents after `at` (nonce, then ciphertext), or nothing when they do not
    // authenticate with `associated`.
    std::optional<std::string> open(std::string_view file, std::size_t at,
                                    std::string_view associated) const {
        const std::string_view sealed = file.substr(at + kNonceBytes);
        // Needs at least `at`+40 bytes in `file`; every caller's minimum length ensures this.
        std::string plain(sealed.size() - kTagBytes, '\0');
        const SecretBytes::Reader r = contents.read();
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                u(plain), nullptr, nullptr, u(sealed), sealed.size(), u(associated),
                associated.size(), u(file.substr(at)), r.data()) != 0)
            return std::nullopt;
        return plain;
    }
};

LocationKey::LocationKey(std::unique_ptr<Keys> keys, std::string header)
    : keys_(std::move(keys)), header_(std::move(header)) {}
LocationKey::~LocationKey() = default;
LocationKey::LocationKey(LocationKey&&) noexcept = default;
LocationKey& LocationKey::operator=(LocationKey&&) noexcept = default;

namespace {

// A passphrase slot for `prefix` (from its type byte to the end of the wrapped key): a new
// salt, the data key wrapped by the key Argon2id derives from `passphrase` with `limits`.
std::string passphraseSlot(const std::string& prefix, const SecretBytes& dataKey,
                           std::string_view passphrase, const KeyDerivation& limits) {
    // The same ranges checkHeader enforces, so a header made here will pass it when read back.
    if (limits.opsLimit < 1 || limits.opsLimit > kMaxOpsLimit || limits.memLimitKiB < kMinMemKiB ||
        limits.memLimitKiB > kMaxMemKiB)
        throw std::invalid_argument("key-derivation limits out of range");
    std::string slot;
    slot += char(kPassphraseSlot);
    slot += char(kArgon2id13);
    put32(slot, limits.opsLimit);
    put32(slot, limits.memLimitKiB);
    slot += randomBytes(kSaltBytes);
    // Equal to the future header's first 53 bytes, so passphraseKey and passphraseSlotData read
    // the same offsets here as in a finished header.
    const std::string upToNonce = prefix + slot;
    const SecretBytes wrappingKey = passphraseKey(upToNonce, passphrase);
    // Returns the 98-byte slot: 28 bytes of fields and salt, then the 72-byte nonce and wrapped
    // key.
    return slot + wrap(dataKey, wrappingKey, passphraseSlotData(upToNonce));
}

} // namespace

LocationKey::NewLocation LocationKey::create(std::string_view passphrase,
                                             const KeyDerivation& limits) {
    if (const auto problem = PassphraseProblem(passphrase))
        throw std::invalid_argument(*problem);
    ensureCryptoReady();
    std::string prefix(kMagic);
    put16(prefix, kVersion);
    prefix += char(SealedContents::ClientFile);
    const std::string locationId = randomBytes(kLocationIdBytes);
    prefix += locationId;

    auto keys = std::make_unique<Keys>(
        SecretBytes(kKeyBytes, [](unsigned char* out) { randombytes_buf(out, kKeyBytes); }));
    const SecretBytes recovery = NewRecoveryKey();
    // The order matters: recoverySlotData reads the type byte at 125, so it must be appended
    // first. The tag comes last because it covers bytes 0 to 197.
    std::string header = prefix + passphraseSlot(prefix, keys->data, passphrase, limits);
    header += char(kRecoverySlot);
    header += wrap(keys->data, recoverySlotKey(recovery, locationId), recoverySlotData(header));
    header += keys->headerTag(header);
    return {LocationKey(std::move(keys), std::move(header)), RecoveryKeyText(recovery)};
}

LocationKey LocationKey::unlock(std::string_view file, std::string_view passphrase,
                                const std::string& path,
                                std::chrono::milliseconds minimumFailedTry) {
    // Taken before checks and derivation, so the failed-try minimum includes the derivation's own
    // time.
    const auto started = std::chrono::steady_clock::now();
    // The header is checked before any derivation, so limits out of range never reach Argon2id.
    checkHeader(file, path);
    ensureCryptoReady();
    const std::string_view header = file.substr(0, kHeaderBytes);
    std::optional<SecretBytes> dataKey =
        unwrap(header, kPassNonceAt, passphraseKey(header, passphrase), passphraseSlotData(header));
    if (!dataKey) {
        payForFailedTry(started, minimumFailedTry);
        refuse(VaultRefused::Reason::WrongPassphrase,
               "The passphrase does not unlock " + path + ".");
    }
    auto keys = std::make_unique<Keys>(std::move(*dataKey));
    // A successful unwrap proves only the passphrase slot. The tag then vouches for the recovery
    // slot and every other header byte.
    if (!keys->authentic(header))
        damaged(path);
    return LocationKey(std::move(keys), std::string(header));
}

LocationKey LocationKey::unlockWithRecoveryKey(std::string_view file, std::string_view typed,
                                               const std::string& path) {
    checkHeader(file, path);
    std::string why;
    // `why` receives ReadRecoveryKey's explanation when the typed key cannot be read.
    const std::optional<SecretBytes> recovery = ReadRecoveryKey(typed, &why);
    if (!recovery)
        refuse(VaultRefused::Reason::WrongRecoveryKey, "The recovery key was not read. " + why);
    const std::string_view header = file.substr(0, kHeaderBytes);
    std::optional<SecretBytes> dataKey =
        unwrap(header, kRecNonceAt,
               recoverySlotKey(*recovery, header.substr(kLocationIdAt, kLocationIdBytes)),
               recoverySlotData(header));
    // Unlike a wrong passphrase, a wrong recovery key is refused without the failed-try wait.
    if (!dataKey)
        refuse(VaultRefused::Reason::WrongRecoveryKey,
               "The recovery key does not unlock " + path + ".");
    auto keys = std::make_unique<Keys>(std::move(*dataKey));
    if (!keys->authentic(header))
        damaged(path);
    return LocationKey(std::move(keys), std::string(header));
}

std::string LocationKey::sealClientFile(std::string_view records) const {
    // The whole current header is the prefix, but only its first 27 bytes are authenticated with
    // the records.
    return keys_->seal(header_, std::string_view(header_).substr(0, kPrefixBytes), records);
}

std::string LocationKey::openClientFile(std::string_view file, const std::string& path) const {
    checkHeader(file, path);
    const std::string_view header = file.substr(0, kHeaderBytes);
    // Compares magic, version, contents byte and location id with the header as unlocked.
    if (header.substr(0, kPrefixBytes) != std::string_view(header_).substr(0, kPrefixBytes))
        refuse(VaultRefused::Reason::OtherLocation,
               "The file " + path + " belongs to another encrypted data location.");
    // A header that differs but still authenticates under this data key's header subkey was
    // rewritten with the same data key, e.g. by a passphrase change elsewhere. Any other
    // difference means damage.
    if (header != header_) {
        if (keys_->authentic(header))
            refuse(VaultRefused::Reason::HeaderChanged,
                   "The passphrase of " + path +
                       " was changed since the data location was opened. Open it again.");
        damaged(path);
    }
    std::optional<std::string> records =
        keys_->open(file, kHeaderBytes, header.substr(0, kPrefixBytes));
    if (!records)
        damaged(path);
    return std::move(*records);
}

std::string LocationKey::seal(SealedContents contents, std::string_view bytes) const {
    if (contents == SealedContents::ClientFile)
        throw std::invalid_argument("the client file is sealed with sealClientFile");
    // Keeps the version and location id but stamps the requested contents byte. The prefix is also
    // the associated data, so that byte cannot be altered without the open failing.
    std::string prefix = header_.substr(0, kPrefixBytes);
    prefix[kContentsAt] = char(contents);
    return keys_->seal(prefix, prefix, bytes);
}

std::string LocationKey::open(SealedContents contents, std::string_view file,
                              const std::string& path) const {
    if (contents == SealedContents::ClientFile)
        throw std::invalid_argument("the client file is opened with openClientFile");
    const std::string_view id =
        checkPrefix(file, contents, kPrefixBytes + kNonceBytes + kTagBytes, path);
    // The id comes from the file's prefix; matching it against header_ refuses files of other
    // locations before decryption.
    if (id != std::string_view(header_).substr(kLocationIdAt, kLocationIdBytes))
        refuse(VaultRefused::Reason::OtherLocation,
               "The file " + path + " belongs to another encrypted data location.");
    std::optional<std::string> bytes =
        keys_->open(file, kPrefixBytes, file.substr(0, kPrefixBytes));
    if (!bytes)
        damaged(path);
    return std::move(*bytes);
}

void LocationKey::checkPassphrase(std::string_view passphrase, const std::string& path,
                                  std::chrono::milliseconds minimumFailedTry) const {
    const auto started = std::chrono::steady_clock::now();
    // Checks against header_, the header as unlocked, not against any file on disk.
    if (!unwrap(header_, kPassNonceAt, passphraseKey(header_, passphrase),
                passphraseSlotData(header_))) {
        payForFailedTry(started, minimumFailedTry);
        refuse(VaultRefused::Reason::WrongPassphrase,
               "The passphrase does not unlock " + path + ".");
    }
}

LocationKey LocationKey::withNewPassphrase(std::string_view newPassphrase,
                                           const KeyDerivation& limits) const {
    if (const auto problem = PassphraseProblem(newPassphrase))
        throw std::invalid_argument(*problem);
    // The data key is unchanged, so the body and the recovery slot stay valid under the new
    // header.
    auto keys = keys_->copy();
    const std::string prefix = header_.substr(0, kPrefixBytes);
    std::string header = prefix + passphraseSlot(prefix, keys->data, newPassphrase, limits);
    // Copies the recovery slot (bytes 125 to 197) byte for byte; its associated data is only
    // prefix and type, so it still unwraps.
    header += header_.substr(kRecSlotAt, kHeaderTagAt - kRecSlotAt);
    header += keys->headerTag(header);
    return LocationKey(std::move(keys), std::move(header));
}

std::string LocationKey::rewrapClientFile(std::string_view file, const std::string& path) const {
    checkHeader(file, path);
    const std::string_view header = file.substr(0, kHeaderBytes);
    if (header.substr(0, kPrefixBytes) != std::string_view(header_).substr(0, kPrefixBytes))
        refuse(VaultRefused::Reason::OtherLocation,
               "The file " + path + " belongs to another encrypted data location.");
    // Only a whole, authentic file of this location is given the new header: a damaged body
    // must not come out of this looking like a freshly saved one.
    std::optional<std::string> records;
    // The file's old header was tagged with the same header subkey, since the data key is shared,
    // so an unchanged old header authenticates here.
    if (keys_->authentic(header))
        records = keys_->open(file, kHeaderBytes, header.substr(0, kPrefixBytes));
    if (!records)
        damaged(path);
    // The records are opened only to prove the body is whole, then wiped.
    sodium_memzero(records->data(), records->size());
    // The encrypted body is kept byte for byte behind the new header.
    return header_ + std::string(file.substr(kHeaderBytes));
}

KeyDerivation LocationKey::keyDerivation() const {
    return {get(header_, kOpsAt, 4), get(header_, kMemAt, 4)};
}

std::string LocationKey::locationId() const {
    // sodium_bin2hex writes a terminating NUL, hence 33 bytes; it is popped to leave 32 hex
    // digits.
    std::string out(kLocationIdBytes * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), u(std::string_view(header_).substr(kLocationIdAt)),
                   kLocationIdBytes);
    out.pop_back();
    return out;
}

} // namespace qvoj
