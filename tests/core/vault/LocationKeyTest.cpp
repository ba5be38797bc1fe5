/*
 * Exercises LocationKey, the per-location key that seals and opens encrypted client files and
 * other sealed contents. Each test creates a key from a passphrase at the smallest key-derivation
 * limits and seals sample records. It then checks what lands on disk (its size, and that no
 * cleartext appears), what unlocking with the passphrase or the recovery key gives back, and which
 * VaultRefused reason each failure carries. The tests rely on a fixed layout: a header, a 24-byte
 * nonce, then the sealed body. A passphrase change rewrites only the header.
 */
#include "core/vault/LocationKey.h"

#include "core/base/SafeWrite.h"
#include "core/clients/ClientRecord.h"
#include "core/vault/RecoveryKey.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

using test::TempDir;
using Reason = VaultRefused::Reason;

// Argon2id at its least, so a test can unlock hundreds of times; the program's own limits
// are measured by the benchmark.
constexpr KeyDerivation kFast{1, 8};
// Passed where a wrong passphrase is expected, so failed tries add no wait.
constexpr std::chrono::milliseconds kNoWait{0};
// A 230-byte header and a 24-byte nonce, plus 16 bytes more than the plaintext. An empty plaintext
// thus gives 270 bytes, and 5 records give 270 plus their bytes.
constexpr std::size_t kHeaderBytes = 230, kEmptyFileBytes = 230 + 24 + 16;

const std::string kPassphrase = "correct horse";

// Windows-1252 names with accents, as the client file stores them.
const std::vector<std::string> kNames = {"Jos\xE9 Pe\xF1"
                                         "a",
                                         "Zo\xEB M\xFCller", "\xC9lodie \xC6sir-\xD8stby",
                                         "Fran\xE7ois L\xE9ger"};

// Builds count records. The name cycles through kNames by n modulo 4, so record 1 takes the second
// name. The answers are 149 copies of '1' + n % 4, so record 1's answers are all '2'.
std::string records(int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) {
        ClientRecord r;
        r.set(Field::Name, kNames[std::size_t(n) % kNames.size()] + " " + std::to_string(n));
        r.set(Field::DOB, "04/1" + std::to_string(n % 10) + "/2009");
        r.set(Field::Answers, std::string(149, char('1' + n % 4)));
        bytes += r.bytes();
    }
    return bytes;
}

LocationKey::NewLocation newLocation(const std::string& passphrase = kPassphrase) {
    return LocationKey::create(passphrase, kFast);
}

// Runs `f`, which must throw VaultRefused for `reason`; returns the message.
template <class F> std::string refusal(Reason reason, F&& f) {
    // If f returns normally, the test is marked failed and an empty message is returned. Any
    // caller's search of that message then fails too.
    try {
        f();
    } catch (const VaultRefused& e) {
        // The reasons are compared as ints so that a mismatch prints as a number.
        EXPECT_EQ(int(e.reason()), int(reason)) << e.what();
        return e.what();
    }
    ADD_FAILURE() << "not refused";
    return {};
}

TEST(EncryptedClientFile, RecordsComeBackByteForByteThroughTheDisk) {
    for (const int count : {0, 1, 50, 51}) {
        SCOPED_TRACE(count);
        TempDir dir;
        const std::string path = dir.file(kEncryptedClientFileName);
        const std::string plain = records(count);
        const auto made = newLocation();
        // The sealed bytes are written through ReplaceFile and read back from disk, so the checks
        // cover what was actually stored.
        ReplaceFile(systemFileSystem(), path, made.key.sealClientFile(plain));

        const std::string onDisk = systemFileSystem().readAll(path);
        // Neither the first five bytes of any name nor record 1's run of '2' answers may appear in
        // the file.
        EXPECT_EQ(onDisk.size(), kEmptyFileBytes + plain.size());
        for (const std::string& name : kNames)
            EXPECT_EQ(onDisk.find(name.substr(0, 5)), std::string::npos) << name;
        EXPECT_EQ(onDisk.find(std::string(149, '2')), std::string::npos);

        // A key unlocked afresh from the file and the key that sealed it must both give back the
        // exact plaintext. Comparing with == inside EXPECT_TRUE keeps the records out of any
        // failure output.
        const LocationKey again = LocationKey::unlock(onDisk, kPassphrase, path);
        EXPECT_TRUE(again.openClientFile(onDisk, path) == plain);
        EXPECT_TRUE(made.key.openClientFile(onDisk, path) == plain);
    }
}

TEST(EncryptedClientFile, EverySaveHasAFreshNonceUnderTheSameHeader) {
    const auto made = newLocation();
    const std::string first = made.key.sealClientFile(records(2));
    const std::string second = made.key.sealClientFile(records(2));
    // Two seals of the same plaintext under one key share the header byte for byte but differ in
    // the nonce, and so in the ciphertext. The second still opens.
    EXPECT_EQ(first.substr(0, kHeaderBytes), second.substr(0, kHeaderBytes));
    EXPECT_NE(first.substr(kHeaderBytes, 24), second.substr(kHeaderBytes, 24));
    EXPECT_NE(first.substr(kHeaderBytes + 24), second.substr(kHeaderBytes + 24));
    EXPECT_EQ(made.key.openClientFile(second, "f"), records(2));
}

TEST(EncryptedClientFile, EachLocationHasItsOwnKey) {
    const auto one = newLocation(), other = newLocation();
    const std::string file = one.key.sealClientFile(records(1));
    EXPECT_NE(one.recoveryKey, other.recoveryKey);
    // Another location's key refuses the file with OtherLocation, and another location's recovery
    // key is refused with WrongRecoveryKey.
    refusal(Reason::OtherLocation, [&] { other.key.openClientFile(file, "f"); });
    refusal(Reason::WrongRecoveryKey,
            [&] { LocationKey::unlockWithRecoveryKey(file, other.recoveryKey, "f"); });
}

TEST(KeySlots, TheRecoveryKeyUnlocksAsWrittenDownOrTypedLoosely) {
    const auto made = newLocation();
    const std::string file = made.key.sealClientFile(records(3));
    std::string loose = made.recoveryKey;
    // The loose form drops every hyphen and lowers the case. It and the key as given must both
    // unlock.
    loose.erase(std::remove(loose.begin(), loose.end(), '-'), loose.end());
    std::transform(loose.begin(), loose.end(), loose.begin(), ::tolower);
    for (const std::string& typed : {made.recoveryKey, loose}) {
        const LocationKey key = LocationKey::unlockWithRecoveryKey(file, typed, "f");
        EXPECT_EQ(key.openClientFile(file, "f"), records(3));
    }
    const std::string why = refusal(Reason::WrongRecoveryKey, [&] {
        // Dropping the first five characters leaves a key of the wrong length, and the message
        // names the 28 characters expected.
        LocationKey::unlockWithRecoveryKey(file, made.recoveryKey.substr(5), "f");
    });
    EXPECT_NE(why.find("28 characters"), std::string::npos) << why;
}

TEST(KeySlots, APassphraseChangeRewritesOnlyTheHeader) {
    TempDir dir;
    const std::string path = dir.file(kEncryptedClientFileName);
    const auto made = newLocation("old passphrase");
    const std::string before = made.key.sealClientFile(records(4));
    ReplaceFile(systemFileSystem(), path, before);

    // withNewPassphrase gives a new key. rewrapClientFile takes the file as it is on disk and
    // returns it with that key's header.
    const LocationKey changed = made.key.withNewPassphrase("new passphrase", kFast);
    ReplaceFile(systemFileSystem(), path,
                changed.rewrapClientFile(systemFileSystem().readAll(path), path));
    const std::string after = systemFileSystem().readAll(path);

    EXPECT_EQ(after.size(), before.size());
    // The body is unchanged and the header differs, so the records were not sealed again.
    EXPECT_TRUE(after.substr(kHeaderBytes) == before.substr(kHeaderBytes)); // the body as it was
    EXPECT_NE(after.substr(0, kHeaderBytes), before.substr(0, kHeaderBytes));
    refusal(Reason::WrongPassphrase,
            [&] { LocationKey::unlock(after, "old passphrase", path, kNoWait); });
    EXPECT_EQ(LocationKey::unlock(after, "new passphrase", path).openClientFile(after, path),
              records(4));
    EXPECT_EQ(LocationKey::unlockWithRecoveryKey(after, made.recoveryKey, path)
                  .openClientFile(after, path),
              records(4));
    // The key unlocked before the change no longer matches the file; the new one does.
    refusal(Reason::HeaderChanged, [&] { made.key.openClientFile(after, path); });
    EXPECT_EQ(changed.openClientFile(after, path), records(4));
    // checkPassphrase returns normally for the current passphrase and throws WrongPassphrase for
    // the old one.
    changed.checkPassphrase("new passphrase", path);
    refusal(Reason::WrongPassphrase,
            [&] { changed.checkPassphrase("old passphrase", path, kNoWait); });
}

TEST(KeySlots, AWrongPassphraseIsRefusedAndWritesNothing) {
    TempDir dir;
    const std::string path = dir.file(kEncryptedClientFileName);
    const auto made = newLocation();
    const std::string file = made.key.sealClientFile(records(1));
    ReplaceFile(systemFileSystem(), path, file);
    // Each of these is refused: the empty passphrase, one character short, a change of case, and a
    // trailing blank. The file is read afresh for every try.
    for (const std::string& wrong : {std::string(), std::string("correct hors"),
                                     std::string("Correct horse"), kPassphrase + " "})
        refusal(Reason::WrongPassphrase, [&] {
            LocationKey::unlock(systemFileSystem().readAll(path), wrong, path, kNoWait);
        });
    // Afterwards the file is unchanged and is the only entry in the folder, so a failed unlock
    // leaves no other file behind.
    EXPECT_TRUE(dir.read(kEncryptedClientFileName) == file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A small file of each kind the location writes, and how it is read back.
struct SealedKind {
    const char* name;
    // seal makes the bytes of its kind with the given key, and open reads such bytes back with it.
    std::function<std::string(const LocationKey&)> seal;
    std::function<std::string(const LocationKey&, const std::string&)> open;
};
// The client file, and interrupted-test contents sealed through the general seal and open pair.
const std::vector<SealedKind> kKinds = {
    {"client file", [](const LocationKey& k) { return k.sealClientFile(records(1)); },
     [](const LocationKey& k, const std::string& f) { return k.openClientFile(f, "f"); }},
    {"recovery file",
     [](const LocationKey& k) { return k.seal(SealedContents::InterruptedTest, "item 12\n"); },
     [](const LocationKey& k, const std::string& f) {
         return k.open(SealedContents::InterruptedTest, f, "f");
     }},
};

// Each byte of each kind is flipped in its lowest and in its highest bit, one at a time, and
// written as a new file. Opening must throw VaultRefused. For the client file, so must unlocking
// afresh with the passphrase or the recovery key.
TEST(Tampering, AOneByteFlipAtAnyOffsetIsRefusedAndChangesNothing) {
    const auto made = newLocation();
    for (const SealedKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        const std::string path = dir.file(kEncryptedClientFileName);
        const std::string good = kind.seal(made.key);
        const std::string plain = kind.open(made.key, good);
        for (std::size_t at = 0; at < good.size(); ++at) {
            for (const unsigned char flip : {0x01, 0x80}) {
                std::string bad = good;
                bad[at] = char(bad[at] ^ flip);
                std::filesystem::remove(path); // a new file each time: emptying one syncs it
                TempDir::writeFile(path, bad);
                const std::string read = systemFileSystem().readAll(path);
                EXPECT_THROW(kind.open(made.key, read), VaultRefused) << "offset " << at;
                if (kind.name == std::string("client file")) {
                    // Unlocking afresh: the slot, the header's tag or the body refuses it.
                    EXPECT_THROW(LocationKey::unlock(read, kPassphrase, path, kNoWait)
                                     .openClientFile(read, path),
                                 VaultRefused)
                        << "offset " << at;
                    EXPECT_THROW(LocationKey::unlockWithRecoveryKey(read, made.recoveryKey, path)
                                     .openClientFile(read, path),
                                 VaultRefused)
                        << "offset " << at;
                }
                // The refused opens leave the file as written: it still holds the flipped bytes.
                ASSERT_TRUE(dir.read(kEncryptedClientFileName) == bad) << "offset " << at;
            }
        }
        // After every refusal the same key still opens the untouched bytes.
        EXPECT_EQ(kind.open(made.key, good), plain); // the key as it was
    }
}

TEST(Tampering, AFileCannotBePassedOffAsAnother) {
    const auto made = newLocation();
    const std::string client = made.key.sealClientFile(records(1));
    const std::string recovery = made.key.seal(SealedContents::InterruptedTest, records(1));
    // A file records which kind of contents it holds, so each open refuses the other kind with
    // WrongContents.
    refusal(Reason::WrongContents, [&] { made.key.openClientFile(recovery, "f"); });
    refusal(Reason::WrongContents,
            [&] { made.key.open(SealedContents::InterruptedTest, client, "f"); });
    // Relabelled as a client file, its own contents no longer authenticate.
    std::string relabelled = recovery;
    // Byte 10 is where this test writes the contents kind. Rewritten, the kind check passes, but
    // the sealed data no longer verifies.
    relabelled[10] = char(SealedContents::ClientFile);
    EXPECT_THROW(made.key.openClientFile(relabelled, "f"), VaultRefused);
}

TEST(Refusals, SayWhatIsWrongWithTheFile) {
    const auto made = newLocation();
    const std::string good = made.key.sealClientFile(records(1));
    std::string newer = good;
    // Setting byte 8 to 2 makes the file declare format 2, which both UnknownVersion and the
    // message report.
    newer[8] = 2;
    const struct {
        const char* what;
        std::string file;
        Reason reason;
        const char* says;
    } cases[] = {
        {"a plain client file", records(2), Reason::NotEncrypted, "not a file of an encrypted"},
        {"a newer format", newer, Reason::UnknownVersion, "in format 2, which this version"},
        {"cut short in the header", good.substr(0, 100), Reason::Damaged, "damaged"},
        {"cut short in the body", good.substr(0, good.size() - 1), Reason::Damaged, "damaged"},
        {"empty", "", Reason::Damaged, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every refusal message names the given path and says nothing was changed. Unlocking
        // afresh from the same bytes must refuse for the same reason.
        const std::string why = refusal(c.reason, [&] { made.key.openClientFile(c.file, "/d/F"); });
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_NE(why.find("/d/F"), std::string::npos) << why;
        EXPECT_NE(why.find("Nothing was changed."), std::string::npos) << why;
        refusal(c.reason, [&] {
            LocationKey::unlock(c.file, kPassphrase, "/d/F", kNoWait)
                .openClientFile(c.file, "/d/F");
        });
    }
}

TEST(Passphrases, ANewLocationNeedsEightCharacters) {
    const struct {
        std::string passphrase;
        bool accepted;
    } cases[] = {
        {"", false},
        {"1234567", false},
        {"12345678", true},
        {"\xC3\xB1"
         "and\xC3\xBA"
         "12",
         false}, // 7 characters in 9 bytes of UTF-8
        {"\xC3\xB1"
         "and\xC3\xBA"
         "123",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passphrase);
        // PassphraseProblem gives a false value for an acceptable passphrase. Characters are
        // counted rather than bytes: 7 characters in 9 bytes are refused, and 8 in 10 are
        // accepted.
        EXPECT_EQ(!PassphraseProblem(c.passphrase), c.accepted);
        if (c.accepted)
            EXPECT_NO_THROW(LocationKey::create(c.passphrase, kFast));
        else
            EXPECT_THROW(LocationKey::create(c.passphrase, kFast), std::invalid_argument);
    }
    const auto made = newLocation();
    // A new passphrase for an existing key must meet the same minimum.
    EXPECT_THROW(made.key.withNewPassphrase("short", kFast), std::invalid_argument);
}

TEST(Passphrases, TheLimitsAreKeptInTheHeader) {
    // The limits 2 and 64 KiB are read back by a key unlocked from the file alone, so unlocking
    // takes the limits from the header.
    const auto made = LocationKey::create(kPassphrase, {2, 64});
    const std::string file = made.key.sealClientFile("");
    const LocationKey key = LocationKey::unlock(file, kPassphrase, "f");
    EXPECT_EQ(key.keyDerivation().opsLimit, 2u);
    EXPECT_EQ(key.keyDerivation().memLimitKiB, 64u);
}

} // namespace
} // namespace qvoj
