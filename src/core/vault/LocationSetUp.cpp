/*
 * Sets up encrypted data locations: it makes an empty one, converts the open plain one, changes a
 * location's passphrase, and erases the plain file a stopped conversion left behind.
 * EncryptDataLocation runs the whole set-up. It classifies the folder, loads a plain client file
 * into the state, makes a new key, and then either converts through ConvertOpenLocation or creates
 * through CreateEncryptedLocation. ConvertOpenLocation and ChangeLocationPassphrase write through
 * ReplaceFile, whose callback checks the disk again just before the file is put in place. The
 * state's path, file identity, bytes and key change only after the new file has been written.
 */
#include "core/vault/LocationSetUp.h"

#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/testing/InterruptedTest.h"
#include "core/vault/LocationKind.h"

#include <stdexcept>

namespace qvoj {
namespace {

std::string shown(const std::string& path) {
    return toSingleByte(path);
}

// The records a plain client file of these bytes loads as: what its next save would store.
std::string loadedRecords(std::string_view bytes) {
    std::string records;
    // Each record is run through fromBytes and bytes(), so the plain file is compared in the form
    // a save would store, not as its raw bytes.
    const int count = recordCountForLength(bytes.size());
    for (int n = 0; n < count; ++n)
        records +=
            ClientRecord::fromBytes(bytes.substr(std::size_t(n) * kRecordLength, kRecordLength))
                .bytes();
    return records;
}

// Slot 0 of ClientRecords is skipped because clients are numbered from 1: with ClientCount 3, the
// records of slots 1, 2 and 3 are joined.
std::string tableRecords(const ProgramState& state) {
    std::string records;
    for (int n = 1; n <= state.ClientCount; ++n)
        records += state.ClientRecords[static_cast<std::size_t>(n)].bytes();
    return records;
}

// Used only on cleanup paths, where an error from the erasing must not take the place of the error
// being reported.
void eraseQuietly(FileSystem& files, const std::string& path) {
    try {
        EraseFile(files, path);
    } catch (const FileError&) {
    }
}

} // namespace

std::optional<std::string> NewPassphraseRefusal(std::string_view first, std::string_view second) {
    if (const std::optional<std::string> problem = PassphraseProblem(first))
        return problem;
    // Checked only after the first entry passes PassphraseProblem, so a passphrase that is too
    // short is reported even when the two entries also differ.
    if (first != second)
        return std::string("The two passphrases typed are not the same. Nothing was changed.");
    return std::nullopt;
}

std::string EncryptionAdvice(bool converting) {
    std::string text;
    if (converting)
        text = "Encrypting the data disk writes its clients to an encrypted client file (" +
               std::string(kEncryptedClientFileName) +
               "), then writes over and removes the plain one (" + kClientFileName +
               "). A stick or disk may still keep copies of the plain file's old blocks where no "
               "program can reach them: where that matters, make a new encrypted data location "
               "on a freshly formatted stick instead.\n\n";
    return text +
           "An encrypted data location is opened with its passphrase, or with the recovery key "
           "shown once at the end of the set-up. Whoever loses both the passphrase and the "
           "recovery key loses the clients of the location: nobody can get them back.";
}

void CreateEncryptedLocation(FileSystem& files, const std::string& folder, const LocationKey& key) {
    // The default Refuse makes a folder holding both files throw here, before anything is written.
    const LocationFiles where = ClassifyLocation(files, folder);
    if (where.kind != LocationKind::NoClientFile)
        throw ClientFileRefused("The folder " + shown(folder) + " holds a client file already (" +
                                nameOf(where.clientFile) +
                                "), so no new data location was made there. Nothing was changed.");
    CreateNewFile(files, folder + "/" + kEncryptedClientFileName, key.sealClientFile(""));
    // The new location's log starts with it; a log the disk will not take is told when the
    // location is opened.
    ActivityLog log(files);
    // The log is pointed at the new folder before the entry is recorded, so the entry lands in the
    // new location's log.
    log.useDataLocation(folder);
    log.record(LocationEncrypted{0, false});
}

void ConvertOpenLocation(ProgramState& state, LocationKey key) {
    if (state.ClientFilePath.empty())
        throw ClientFileRefused("No data location is open, so there is nothing to encrypt.");
    const std::string folder = folderOf(state.ClientFilePath);
    if (state.encrypted())
        throw ClientFileRefused("The data location " + shown(folder) +
                                " is encrypted already. Nothing was changed.");
    FileSystem& files = *state.files;
    const std::string plain = state.ClientFilePath;

    // 1.
    RequireLoadedClientFile(state, files.status(plain));
    if (const std::vector<std::string> waiting = FindRecoveryFiles(state); !waiting.empty())
        throw ClientFileRefused(
            "An on-screen test that was interrupted waits in " + shown(waiting.front()) +
            ", with its client in clear. Resume or discard it (it is offered at the start of "
            "the program), then encrypt the data location. Nothing was changed.");
    // The result is dropped: the call is made only for the refusal it throws.
    ClassifyLocation(files, folder); // refuses an encrypted file beside the plain one

    // 2.
    const std::string encrypted = folder + "/" + kEncryptedClientFileName;
    // Sealed from the records in memory, not read back from disk; the same string becomes
    // ClientFileBytes once the conversion is done.
    const std::string sealed = key.sealClientFile(tableRecords(state));
    FileInfo written;
    try {
        // The callback receives the target's current state. An encrypted file that appeared after
        // the check above is refused, and the plain file is checked once more against what was
        // loaded.
        written = ReplaceFile(files, encrypted, sealed, [&](const std::optional<FileInfo>& now) {
            if (now)
                throw ClientFileRefused(BothClientFilesMessage(folder, plain, encrypted));
            RequireLoadedClientFile(state, files.status(plain));
        });
    } catch (const FileNotDurable& e) {
        // Until the encrypted file is surely on the disk, the plain one must stay the file.
        eraseQuietly(files, encrypted);
        // The encrypted file is erased first, so the plain location stays the only one.
        throw failedFileOperation("Cannot write", encrypted, e.code());
    }

    // 3.
    try {
        // The plain file is erased only once the encrypted one is in place.
        EraseFile(files, plain);
    } catch (const FileError& e) {
        // If the plain file cannot be erased, the encrypted copy is removed and the error is
        // passed on.
        eraseQuietly(files, encrypted); // the plain location stays as it was
        throw;
    }
    try {
        // A failed folder sync is not reported: the conversion already counts as done.
        files.syncFolder(folder);
    } catch (const FileError&) {
        // A power cut may bring the plain file back beside the encrypted one, with the same
        // records: the next opening finishes the erasing. A later save syncs the folder too.
    }

    // 4.
    try {
        // Failures here are ignored: the encrypted file is already the location.
        if (files.exists(state.paths.reportFile()))
            EraseFile(files, state.paths.reportFile());
    } catch (const FileError&) {
    }
    // The plain location's id: an encrypted location's is in its header.
    try {
        if (const std::string id = LocationIdPath(state); files.exists(id))
            files.removeFile(id);
    } catch (const FileError&) {
    }

    // The state switches to the encrypted file only after the plain file is gone. A throw above
    // leaves the state on the plain location.
    state.ClientFilePath = encrypted;
    state.ClientFileIdentity = written;
    state.ClientFileBytes = sealed;
    state.locationKey.reset(new LocationKey(std::move(key)));

    // Into the log beside the file, which from this line on withholds the clients' IDs and
    // edited values (the lines before keep what they said of the plain location).
    if (state.log().dataLocation() != folder)
        state.log().useDataLocation(folder);
    state.log().record(LocationEncrypted{state.ClientCount, true});
}

void ChangeLocationPassphrase(ProgramState& state, LocationKey next) {
    if (!state.encrypted())
        throw std::logic_error("the open data location is not encrypted");
    const std::string& path = state.ClientFilePath;
    // The new header is computed before anything is written, so a failure here leaves both the
    // file and the key as they were.
    const std::string bytes = next.rewrapClientFile(state.ClientFileBytes, path);
    // Updates the state in one place. It runs on success and also on FileNotDurable, because the
    // file then already holds the new header.
    const auto adopt = [&](const FileInfo& written) {
        state.locationKey.reset(new LocationKey(std::move(next)));
        state.ClientFileIdentity = written;
        state.ClientFileBytes = bytes;
        state.log().record(DataPassphraseChanged{});
    };
    try {
        adopt(ReplaceFile(*state.files, path, bytes, [&](const std::optional<FileInfo>& now) {
            // Refuses the write if the client file on disk is no longer the one that was loaded.
            RequireLoadedClientFile(state, now);
        }));
    } catch (const FileNotDurable& e) {
        adopt(e.written());
        // Rethrown after adopting, so the caller still learns the write may not be on the disk.
        throw;
    }
}

bool RemoveConversionLeftover(FileSystem& files, const std::string& plain,
                              std::string_view records) {
    FileContents file;
    try {
        file = files.readRegular(plain);
    } catch (const NotRegularFileError&) {
        // Anything that is not a regular file is left alone and not taken as a leftover.
        return false;
    }
    // A file longer than kMaxClients + 1 records is refused before it is parsed.
    if (file.bytes.size() > std::size_t(kMaxClients + 1) * kRecordLength ||
        loadedRecords(file.bytes) != records)
        return false;
    // A failed erasing throws FileError to the caller; a failed folder sync afterwards is ignored.
    EraseFile(files, plain);
    try {
        files.syncFolder(folderOf(plain));
    } catch (const FileError&) {
    }
    return true;
}

EncryptedLocation EncryptDataLocation(ProgramState& state, const std::string& folder,
                                      std::string_view passphrase, const KeyDerivation& limits) {
    // The passphrase is checked before the folder is even looked at.
    if (const std::optional<std::string> problem = PassphraseProblem(passphrase))
        throw ClientFileRefused(*problem + " Nothing was changed.");
    const LocationFiles where = ClassifyLocation(*state.files, folder);
    if (where.kind == LocationKind::Encrypted)
        throw ClientFileRefused("The data location " + shown(folder) + " is encrypted already (" +
                                nameOf(where.clientFile) + "). Nothing was changed.");
    EncryptedLocation result;
    if (where.kind == LocationKind::Plain) {
        state.DataPath = folder;
        state.ClientFilePath = where.clientFile;
        // The key is cleared so the file loads as a plain one, giving ConvertOpenLocation the
        // loaded file it requires.
        state.locationKey.reset();
        LoadClientFile(state);
    }
    LocationKey::NewLocation made = LocationKey::create(passphrase, limits);
    if (where.kind == LocationKind::Plain) {
        // The key is moved into the state; made.recoveryKey stays in place for the result below.
        ConvertOpenLocation(state, std::move(made.key));
        result.converted = true;
        result.clients = state.ClientCount;
    } else {
        CreateEncryptedLocation(*state.files, folder, made.key);
    }
    // Returned from both branches: a new empty location gets a recovery key too.
    result.recoveryKey = std::move(made.recoveryKey);
    return result;
}

} // namespace qvoj
