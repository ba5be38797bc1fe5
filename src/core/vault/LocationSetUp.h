#pragma once
// Setting up an encrypted data location: a new, empty one in a folder without a client file,
// or the open plain location's clients encrypted in place; and a new passphrase for one.
//
// Encrypting a plain location, step by step, and what a crash at each step leaves:
//
// 1. check that DATA401.QVJ is still the file that was loaded, and that no recovery file of an
//    on-screen test waits (it holds a client in clear, and is offered at the next start)
//                                      -> the plain location as it was
// 2. write DATA401.QVE whole through the safe writer (a temporary file, synced, renamed, the
//    folder synced)                    -> the plain location as it was (perhaps with the
//                                         temporary file, which the next opening erases)
// 3. erase DATA401.QVJ (its name removed, then its bytes written over), sync the folder
//                                      -> both files, the plain one holding exactly the
//                                         records the encrypted one holds: the next opening,
//                                         once the passphrase unlocks the encrypted file,
//                                         erases the plain one (RemoveConversionLeftover) and
//                                         goes on; with other records it refuses both
// 4. erase REPORT.PRN in the program's folder, a report of these clients in clear; remove
//    DATA401.RID, the plain location's id for its recovery files (an encrypted location's
//    id is in its header)              -> the encrypted location
//
// The plain file's blocks are written over before they are let go, but a disk may keep
// copies of them elsewhere (a stick's own wear levelling, an earlier save's file system
// blocks), so a freshly formatted stick is the safer home for an encrypted location
// (EncryptionAdvice).
#include "core/shell/ProgramState.h"
#include "core/vault/LocationKey.h"

#include <optional>
#include <string>
#include <string_view>

namespace qvoj {

// Why the two entries of a new passphrase cannot be taken (too short, or they differ), or
// nothing.
std::optional<std::string> NewPassphraseRefusal(std::string_view first, std::string_view second);

// What the supervisor is told before a location is encrypted: that losing both the passphrase
// and the recovery key loses the clients, and, for the open plain location (`converting`),
// that the old file's blocks may stay on the disk.
std::string EncryptionAdvice(bool converting);

// Makes the empty encrypted client file of a new location in `folder`, which holds no client
// file (ClientFileRefused otherwise, naming what it holds), created exclusively and synced.
// Throws FileError.
void CreateEncryptedLocation(FileSystem& files, const std::string& folder, const LocationKey& key);

// Encrypts the open plain location's clients under `key`, as above; on success the state's
// client file is DATA401.QVE, held open with `key`. Throws ClientFileRefused (the location is
// encrypted already, holds an encrypted file beside it, or a recovery file waits),
// DataDiskChanged (nothing written), FileError (nothing changed, unless the erasing of the
// plain file failed after the encrypted one was in place: the state then holds the encrypted
// location, and the message says the plain file is still there).
void ConvertOpenLocation(ProgramState& state, LocationKey key);

// Saves the open encrypted client file under the new header of `next` (LocationKey::
// withNewPassphrase of the state's key), its records unchanged byte for byte, and puts `next`
// in the old key's place. Throws DataDiskChanged, FileError (key and file as they were;
// FileNotDurable: the file holds the new header, and so does the state).
void ChangeLocationPassphrase(ProgramState& state, LocationKey next);

// When `plain` (beside an encrypted client file whose records are `records`) holds exactly
// those records, it is what a conversion stopped at step 3 left: it is erased, and true is
// returned. False, changing nothing, when it holds anything else. Throws FileError.
bool RemoveConversionLeftover(FileSystem& files, const std::string& plain,
                              std::string_view records);

// The whole set-up for scripts (`qvoj --encrypt-data-location`): the folder `folder` given a
// new encrypted location when it holds no client file, or its plain client file encrypted
// (loaded into `state` first). Refused (ClientFileRefused) when it is encrypted already.
struct EncryptedLocation {
    std::string recoveryKey; // to be shown once
    bool converted = false;  // a plain location's clients were encrypted
    int clients = 0;
};
EncryptedLocation EncryptDataLocation(ProgramState& state, const std::string& folder,
                                      std::string_view passphrase,
                                      const KeyDerivation& limits = DefaultKeyDerivation());

} // namespace qvoj
