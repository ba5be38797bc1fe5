#pragma once
// What ties a recovery file (InterruptedTest.h) to the program that wrote it and to the data
// location whose client it holds, so that the program takes back only what it wrote itself,
// for this location:
//
//   - a key of this installation: 32 random bytes in the private folder (ProgramPaths), made
//     owner-only when the first test needs it. It never lies on a data disk, so whoever holds
//     a disk (or a copy of the program folder) cannot make a file the program accepts. Every
//     recovery file carries a MAC under it (HMAC-SHA-512-256) over all its other bytes, and
//     the key's short id, so a file written under another user or on another computer is told
//     apart from one changed since;
//   - the location's id: 16 random bytes kept beside the client file in DATA401.RID, made when
//     the location's first test starts. Every recovery file names it (under the MAC), so a
//     file copied from one disk to another, even to a disk made exactly alike, is refused
//     there instead of storing one location's client on another. Copying the whole folder
//     copies the id with it: the copy is then the same location.
//
// An encrypted location (core/vault/LocationKey.h) has an id of its own in its client file's
// header: a seal made for it takes that id, and the location needs no DATA401.RID. Its seal
// also holds the location's unlocked key, and a recovery file of that location is the bytes
// above (MAC and all) encrypted under it, so the disk holds nothing of the client or the
// answers as they read. A file of another encrypted location fails there on its id and its
// key; a plain file in an encrypted location, or an encrypted one in a plain location, is
// refused for what it is.
#include "core/base/FileSystem.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qvoj {

struct ProgramState;
class LocationKey;

inline constexpr const char* kRecoveryKeyName = "interrupted-tests.key";
inline constexpr const char* kLocationIdName = "DATA401.RID";

struct RecoverySeal {
    using Key = std::array<unsigned char, 32>;

    std::optional<Key> key; // nothing: this installation has no key (yet)
    std::string location;   // 32 lowercase hex digits; empty: the location has no id (yet)
    // The key of an encrypted location, whose recovery files are encrypted under it; null for
    // a plain location.
    std::shared_ptr<const LocationKey> locationKey;

    // 16 lowercase hex digits that tell this key from another without giving it away; empty
    // without a key.
    std::string keyId() const;
    // 64 lowercase hex digits: the MAC of `bytes` under the key (which must be there).
    std::string mac(std::string_view bytes) const;
    // True when `macHex` is the MAC of `bytes` under the key (compared in constant time).
    bool verify(std::string_view bytes, std::string_view macHex) const;
};

// The key and the location's id as they are, nothing made: a missing one is left empty.
// Throws FileError naming the file when one is there but cannot be read or is not usable (a
// key that is not a plain file of the running user's, readable by its owner only, of 32
// bytes; an id file that is not one). An encrypted location's id and key are the unlocked
// key's (ProgramState::locationKey); DATA401.RID is not looked at.
RecoverySeal ReadRecoverySeal(const ProgramState& state);

// The same, first making what is missing, as a test that starts does: the private folder
// (owner-only) and the key, created exclusively and synced; the location's id beside the
// client file, made anew when what is there is not one (recovery files sealed with a damaged
// id could not be taken back anyway); an encrypted location's as above, nothing made beside
// its client file. Throws FileError.
RecoverySeal MakeRecoverySeal(const ProgramState& state);

// The location's id file beside the client file, as the folder spells it (a disk written
// elsewhere may store data401.rid), or DATA401.RID when there is none. Throws FileError when
// the folder cannot be listed.
std::string LocationIdPath(const ProgramState& state);

} // namespace qvoj
