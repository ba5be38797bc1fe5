/*
 * Provides the key and the data location id that seal recovery files, and signs and checks file
 * contents with them. The key is random bytes kept in an owner-only file in the private folder.
 * The location is either the id of an encrypted location's key or a random id kept in a small file
 * next to the client file. ReadRecoverySeal only reads what exists and may leave either part
 * empty. MakeRecoverySeal creates the folders, the key and the id file as needed, and yields to
 * another program copy that creates one first.
 */
#include "core/testing/RecoverySeal.h"

#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/shell/ProgramState.h"
#include "core/vault/LocationKey.h"

#include <algorithm>
#include <cerrno>
#include <sodium.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace qvoj {

// Key must hold exactly the bytes crypto_auth expects, because mac and verify pass its data
// straight to libsodium.
static_assert(std::tuple_size_v<RecoverySeal::Key> == crypto_auth_KEYBYTES);

namespace {

constexpr std::string_view kLocationIdHeader = "QVOJ data location\n";
constexpr std::size_t kLocationIdBytes = 16;
constexpr std::string_view kKeyIdContext = "QVOJ interrupted-test key id";

// sodium_init returns 1 when the library is already started, so only a negative result is a
// failure, and calling this before each use is harmless.
void needSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("the cryptography library cannot be started");
}

// sodium_bin2hex writes a closing NUL, hence the extra byte that is dropped afterwards; 8 bytes
// give 16 digits.
std::string hex(const unsigned char* bytes, std::size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

bool isLowerHex(std::string_view s, std::size_t digits) {
    return s.size() == digits && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

[[noreturn]] void unusable(const std::string& path, const std::string& why) {
    throw FileError(0, path, "The file " + path + " cannot be used: " + why + ".");
}

std::string keyPath(const ProgramState& state) {
    return state.paths.privateDir() + "/" + kRecoveryKeyName;
}

// A missing file gives no key. A file that exists but fails any check throws instead of being
// ignored or replaced.
std::optional<RecoverySeal::Key> readKey(const FileSystem& files, const std::string& path) {
    if (!files.status(path))
        return std::nullopt;
    FileContents file;
    try {
        file = files.readRegular(path);
    } catch (const NotRegularFileError&) {
        unusable(path, "it is not a plain file");
    }
    // Whoever else could read the key could seal a file the program would take back.
    if (file.info.owner != ::geteuid())
        unusable(path, "it belongs to another user");
    // mode & 077 keeps only the group and other permission bits, so 0600 passes and 0640 fails.
    if ((file.info.mode & 077) != 0)
        unusable(path, "others may read it; it must be readable by its owner only");
    RecoverySeal::Key key;
    if (file.bytes.size() != key.size())
        unusable(path, "it is not a key of this program");
    std::copy(file.bytes.begin(), file.bytes.end(), key.begin());
    return key;
}

// The folder and any missing parent; the last one owner-only, as the program's own folders.
void makeFolder(FileSystem& files, const std::string& dir, unsigned mode) {
    if (const std::optional<FileInfo> there = files.status(dir)) {
        if (there->type != FileInfo::Type::Directory)
            throw failedFileOperation("Cannot create", dir, ENOTDIR);
        return;
    }
    const std::string parent = folderOf(dir);
    // The recursion stops at the root, at ".", or where folderOf returns its input. Parents made
    // here get 0755, and only the innermost folder gets the caller's mode.
    if (parent != dir && parent != "." && parent != "/")
        makeFolder(files, parent, 0755);
    try {
        files.createFolder(dir, mode);
    } catch (const FileError& e) {
        if (e.code() != EEXIST)
            throw;
    }
}

RecoverySeal::Key makeKey(FileSystem& files, const std::string& path) {
    // An existing key is always reused, so files sealed earlier still verify. A new key is made
    // only when there is none.
    if (std::optional<RecoverySeal::Key> key = readKey(files, path))
        return *key;
    makeFolder(files, folderOf(path), 0700);
    RecoverySeal::Key key;
    randombytes_buf(key.data(), key.size());
    try {
        CreateNewFile(files, path,
                      std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    } catch (const FileNotDurable&) {
        // It is there; a power cut now may lose it with the file it was made for.
    } catch (const FileError& e) {
        // Another copy of the program made one in the meantime: that one is the key.
        if (e.code() != EEXIST)
            throw;
        if (std::optional<RecoverySeal::Key> theirs = readKey(files, path))
            return *theirs;
        throw;
    }
    return key;
}

// The id the file at `path` holds, or nothing when it holds none (damaged, not a plain file).
// Throws FileError when it cannot be read.
std::optional<std::string> readLocationId(const FileSystem& files, const std::string& path) {
    FileContents file;
    try {
        file = files.readRegular(path);
    } catch (const NotRegularFileError&) {
        return std::nullopt;
    }
    const std::string_view bytes = file.bytes;
    const std::size_t digits = kLocationIdBytes * 2;
    // The file must be exactly the 19-byte header, 32 lowercase hex digits and a newline, 52 bytes
    // in all; anything else holds no id.
    if (bytes.size() != kLocationIdHeader.size() + digits + 1 ||
        !bytes.starts_with(kLocationIdHeader) || bytes.back() != '\n')
        return std::nullopt;
    const std::string_view id = bytes.substr(kLocationIdHeader.size(), digits);
    if (!isLowerHex(id, digits))
        return std::nullopt;
    return std::string(id);
}

// The seal of an encrypted location: its id from the client file's header, and its key.
RecoverySeal forLocationKey(RecoverySeal seal, std::shared_ptr<const LocationKey> key) {
    seal.location = key->locationId();
    seal.locationKey = std::move(key);
    return seal;
}

} // namespace

// A keyed BLAKE2b hash of a fixed context string gives 8 bytes, or 16 hex digits, that tell keys
// apart without showing the key. No key gives an empty id.
std::string RecoverySeal::keyId() const {
    if (!key)
        return {};
    needSodium();
    unsigned char id[8];
    crypto_generichash(id, sizeof id, reinterpret_cast<const unsigned char*>(kKeyIdContext.data()),
                       kKeyIdContext.size(), key->data(), key->size());
    return hex(id, sizeof id);
}

std::string RecoverySeal::mac(std::string_view bytes) const {
    if (!key)
        throw std::logic_error("a recovery file sealed without a key");
    needSodium();
    unsigned char tag[crypto_auth_BYTES];
    crypto_auth(tag, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                key->data());
    return hex(tag, sizeof tag);
}

// A missing key, or a tag that is not exactly 64 lowercase hex digits, counts as not verified
// rather than as an error.
bool RecoverySeal::verify(std::string_view bytes, std::string_view macHex) const {
    if (!key || !isLowerHex(macHex, crypto_auth_BYTES * 2))
        return false;
    needSodium();
    unsigned char tag[crypto_auth_BYTES];
    if (sodium_hex2bin(tag, sizeof tag, macHex.data(), macHex.size(), nullptr, nullptr, nullptr) !=
        0)
        return false;
    return crypto_auth_verify(tag, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size(), key->data()) == 0;
}

// The exact name is tried first. Otherwise the folder's names are sorted, so the same
// case-insensitive match wins on every run. With no match, the exact path is returned, and
// MakeRecoverySeal then creates the file there.
std::string LocationIdPath(const ProgramState& state) {
    const std::string folder = folderOf(state.ClientFilePath);
    const std::string exact = folder + "/" + kLocationIdName;
    if (state.files->exists(exact))
        return exact;
    std::vector<std::string> names = state.files->listFolder(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (upperAscii(name) == kLocationIdName)
            return folder + "/" + name;
    return exact;
}

// Writes nothing. Without a client file the seal holds only the key, and an encrypted location
// takes its id from its location key. When the id file is absent, the location is left empty. When
// the id file is present but damaged, FileError is thrown.
RecoverySeal ReadRecoverySeal(const ProgramState& state) {
    RecoverySeal seal;
    seal.key = readKey(*state.files, keyPath(state));
    if (state.ClientFilePath.empty())
        return seal;
    if (state.encrypted())
        return forLocationKey(std::move(seal), state.locationKey);
    const std::string idPath = LocationIdPath(state);
    if (!state.files->status(idPath))
        return seal;
    const std::optional<std::string> id = readLocationId(*state.files, idPath);
    if (!id)
        unusable(idPath, "it does not hold the id of a data location");
    seal.location = *id;
    return seal;
}

RecoverySeal MakeRecoverySeal(const ProgramState& state) {
    needSodium();
    RecoverySeal seal;
    seal.key = makeKey(*state.files, keyPath(state));
    if (state.ClientFilePath.empty())
        return seal;
    if (state.encrypted())
        return forLocationKey(std::move(seal), state.locationKey);
    const std::string idPath = LocationIdPath(state);
    // A readable id is kept. A damaged one is replaced below with a fresh id, unlike in
    // ReadRecoverySeal.
    if (state.files->status(idPath))
        if (std::optional<std::string> id = readLocationId(*state.files, idPath)) {
            seal.location = *id;
            return seal;
        }
    unsigned char id[kLocationIdBytes];
    randombytes_buf(id, sizeof id);
    const std::string fresh = hex(id, sizeof id);
    const std::string bytes = std::string(kLocationIdHeader) + fresh + "\n";
    try {
        // ReplaceFile overwrites a damaged file, and CreateNewFile is used when none exists. If
        // CreateNewFile reports EEXIST, another copy wrote its id first, and that id becomes the
        // location.
        if (state.files->status(idPath))
            ReplaceFile(*state.files, idPath, bytes);
        else
            CreateNewFile(*state.files, idPath, bytes);
    } catch (const FileNotDurable&) {
        // In place; the disk did not confirm it, as it may not confirm the test's file either.
    } catch (const FileError& e) {
        if (e.code() != EEXIST)
            throw;
        // Another copy of the program gave the location its id in the meantime.
        if (std::optional<std::string> theirs = readLocationId(*state.files, idPath)) {
            seal.location = *theirs;
            return seal;
        }
        throw;
    }
    seal.location = fresh;
    return seal;
}

} // namespace qvoj
