// An encrypted data location in use: opened with its passphrase or recovery key, its clients
// loaded and saved through the program's own client-file routines, a plain location encrypted
// (and what a conversion stopped half way leaves), a new passphrase.
#include "core/audit/LogView.h"
#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "core/clients/NameDeletion.h"
#include "core/shell/DataLocation.h"
#include "core/testing/InterruptedTest.h"
#include "core/vault/LocationKind.h"
#include "core/vault/LocationSetUp.h"
#include "support/ClientsOnFile.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"
#include "support/Vault.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace qvoj {
namespace {

using test::FakeFileSystem;
using test::kTestPassphrase;
using test::ScriptedUnlockUi;
using test::TempDir;
using Op = FakeFileSystem::Op;
namespace fs = std::filesystem;

// Windows-1252 names with accents, as the client file stores them, and dates of birth.
const std::vector<std::string> kNames = {"Jos\xE9 Pe\xF1"
                                         "a",
                                         "Zo\xEB M\xFCller", "\xC9lodie \xC6sir-\xD8stby",
                                         "Fran\xE7ois L\xE9ger"};

// Builds sample client n on test::sampleClient. The name cycles through kNames, the date of birth
// varies by n's last digit, and the answers are kItemCount copies of one digit from '1' to '4'.
ClientRecord client(int n) {
    ClientRecord r =
        test::sampleClient(kNames[std::size_t(n) % kNames.size()] + " " + std::to_string(n));
    r.set(Field::DOB, "04/1" + std::to_string(n % 10) + "/2009");
    r.set(Field::Answers, std::string(kItemCount, char('1' + n % 4)));
    return r;
}

// The records of clients 1 to count, joined in order.
std::string records(int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n)
        bytes += client(n).bytes();
    return bytes;
}

// The names of every entry in the folder, used to show that no temporary or plain file is left
// behind.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A program folder and a data folder, and the passphrase dialogue's script.
struct World {
    TempDir program, data;
    // The state's file operations go through this fake, which counts and logs them and can be made
    // to fail chosen ones. The files themselves land in the temporary folders.
    FakeFileSystem files;
    ProgramState state{ProgramPaths(program.path()), files};
    SettingsFile settings{program.file("qvoj.ini")};
    // ui answers the passphrase, recovery-key and new-passphrase prompts from its lists, and logs
    // each prompt it is shown.
    ScriptedUnlockUi ui;

    // No value means the location opened. notice, when given, receives any message for the user.
    std::optional<LocationError> open(const std::string& folder, std::string* notice = nullptr) {
        return OpenDataLocation(state, folder, notice, &ui);
    }
    std::string tableBytes() const { return test::tableBytes(state); }
    // What the encrypted client file holds, opened with a key of its own.
    std::string decrypted(const std::string& passphrase = kTestPassphrase) const {
        const std::string bytes = data.read(kEncryptedClientFileName);
        return LocationKey::unlock(bytes, passphrase, "f", {}).openClientFile(bytes, "f");
    }
};

// For each size the location is opened, client 1 is changed and a client added where there is
// room. The file on disk must then decrypt to exactly the program's table.
TEST(EncryptedLocation, ClientsComeBackByteForByteThroughTheProgramsOwnLoadAndSave) {
    for (const int count : {0, 1, 50, 51}) {
        SCOPED_TRACE(count);
        World w;
        test::makeEncryptedLocation(w.data.path(), records(count));
        w.ui.passphrases = {kTestPassphrase};
        ASSERT_FALSE(w.open(w.data.path()));
        EXPECT_TRUE(w.state.encrypted());
        EXPECT_EQ(w.state.ClientFilePath, w.data.file(kEncryptedClientFileName));
        EXPECT_EQ(w.state.ClientCount, count);
        EXPECT_EQ(w.tableBytes(), records(count));

        // A change and, where there is room, a new client: saved encrypted, read back whole.
        if (count > 0) {
            // Slot 1 is the first client: StoreClientRecord on slot 1 rewrites the first
            // kRecordLength bytes.
            ClientRecord r = w.state.ClientRecords[1];
            r.set(Field::Name, "Ren\xE9" + std::string(" Dupr\xE9"));
            StoreClientRecord(w.state, 1, r);
        }
        if (CanAddClient(w.state))
            AddClient(w.state, client(99));
        const std::string table = w.tableBytes();
        EXPECT_EQ(w.decrypted(), table);
        const std::string onDisk = w.data.read(kEncryptedClientFileName);
        // The file is the table plus a fixed overhead, and no changed name or date of birth
        // appears in clear.
        EXPECT_EQ(onDisk.size(), table.size() + kEncryptedClientFileOverhead);
        EXPECT_EQ(onDisk.find("Ren\xE9"), std::string::npos);
        EXPECT_EQ(onDisk.find("04/1"), std::string::npos);
        // Only the encrypted client file is in the folder: the save left no temporary or plain
        // copy.
        EXPECT_EQ(namesIn(w.data.path()), std::set<std::string>{kEncryptedClientFileName});

        // Opened again elsewhere: the same table.
        World again;
        fs::copy_file(w.data.file(kEncryptedClientFileName),
                      again.data.file(kEncryptedClientFileName));
        again.ui.passphrases = {kTestPassphrase};
        ASSERT_FALSE(again.open(again.data.path()));
        EXPECT_EQ(again.tableBytes(), table);
    }
}

TEST(EncryptedLocation, AFullFileIsTwelveThousandOneHundredFiftyThreeBytesAndLoads) {
    World w;
    test::makeEncryptedLocation(w.data.path(), records(kMaxClients));
    // A full location of kMaxClients records makes a 12153-byte file. It opens, and no further
    // client can be added.
    EXPECT_EQ(w.data.read(kEncryptedClientFileName).size(), 12153u);
    w.ui.passphrases = {kTestPassphrase};
    EXPECT_FALSE(w.open(w.data.path()));
    EXPECT_FALSE(CanAddClient(w.state));
}

TEST(EncryptedLocation, AWrongPassphraseIsSaidInTheNextPromptAndWritesNothing) {
    World w;
    test::makeEncryptedLocation(w.data.path(), records(2));
    const std::string before = w.data.read(kEncryptedClientFileName);
    // The first try is wrong and the second prompt goes unanswered, which ends the open as Locked.
    w.ui.passphrases = {"not the passphrase", std::nullopt};
    const auto started = std::chrono::steady_clock::now();

    const std::optional<LocationError> error = w.open(w.data.path());

    // Measured across the whole open: the failed try took at least kMinimumFailedTry.
    EXPECT_GE(std::chrono::steady_clock::now() - started, kMinimumFailedTry);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, LocationFailure::Locked);
    ASSERT_EQ(w.ui.log.size(), 2u);
    // The second prompt carries the folder and, after the '|', why the first try failed.
    EXPECT_EQ(w.ui.log[1], "passphrase?" + w.data.path() + "|The passphrase does not unlock " +
                               w.data.file(kEncryptedClientFileName) + ". Nothing was changed.");
    EXPECT_EQ(w.ui.slowWork, 1); // the key derivation, away from the screens' thread
    EXPECT_FALSE(w.state.encrypted());
    EXPECT_TRUE(w.state.DataPath.empty());
    EXPECT_EQ(w.data.read(kEncryptedClientFileName), before);
    EXPECT_EQ(namesIn(w.data.path()), std::set<std::string>{kEncryptedClientFileName});
    // None of the fake's writing operations was called, so the failed open changed nothing on
    // disk.
    for (const Op op : {Op::CreateUnique, Op::CreateNew, Op::Write, Op::Rename, Op::Remove})
        EXPECT_EQ(w.files.calls(op), 0);
}

TEST(EncryptedLocation, ThePromptLeftKeepsTheLocationInUseAndItsKey) {
    World w;
    TempDir other;
    test::makeEncryptedLocation(w.data.path(), records(3));
    test::makeEncryptedLocation(other.path(), records(1), "another passphrase");
    w.ui.passphrases = {kTestPassphrase, std::nullopt};
    ASSERT_FALSE(w.open(w.data.path()));
    // The key object's address is kept to show that the failed open of another folder does not
    // replace it.
    const LocationKey* key = w.state.locationKey.get();

    const std::optional<LocationError> error = w.open(other.path());

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, LocationFailure::Locked);
    EXPECT_EQ(w.state.DataPath, w.data.path());
    EXPECT_EQ(w.state.ClientCount, 3);
    EXPECT_EQ(w.state.locationKey.get(), key);
    StoreClientRecord(w.state, 1, client(7)); // still saved where it belongs
    EXPECT_EQ(w.decrypted().substr(0, kRecordLength), client(7).bytes());
}

TEST(EncryptedLocation, TheSameDiskOpenedAgainAsksNothingAnotherAsksItsOwnPassphrase) {
    World w;
    TempDir other, plain;
    test::makeEncryptedLocation(w.data.path(), records(3));
    test::makeEncryptedLocation(other.path(), records(1), "another passphrase");
    plain.write(kClientFileName, records(2));
    w.ui.passphrases = {kTestPassphrase, "another passphrase"};
    ASSERT_FALSE(w.open(w.data.path()));

    // Reopening the folder in use asks for no passphrase, so the prompt log stays at one entry.
    // Another encrypted folder asks for its own.
    ASSERT_FALSE(w.open(w.data.path())); // a save found the disk changed, and it is opened again
    EXPECT_EQ(w.ui.log.size(), 1u);
    ASSERT_FALSE(w.open(other.path()));
    EXPECT_EQ(w.ui.log.size(), 2u);
    EXPECT_EQ(w.state.ClientCount, 1);

    // A plain location after an encrypted one: the key is gone, and the records are plain.
    ASSERT_FALSE(w.open(plain.path()));
    EXPECT_FALSE(w.state.encrypted());
    StoreClientRecord(w.state, 1, client(5));
    EXPECT_EQ(plain.read(kClientFileName).substr(0, kRecordLength), client(5).bytes());
}

TEST(EncryptedLocation, WithoutAnyoneToAskItStaysLocked) {
    World w;
    test::makeEncryptedLocation(w.data.path(), records(1));
    // Without the prompt pointer the open cannot ask anyone, so the encrypted location stays
    // Locked.
    const std::optional<LocationError> error = OpenDataLocation(w.state, w.data.path());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, LocationFailure::Locked);
}

TEST(EncryptedLocation, TheRecoveryKeyOpensItAndANewPassphraseRewritesOnlyTheHeader) {
    World w;
    const LocationKey::NewLocation made = test::makeEncryptedLocation(w.data.path(), records(4));
    const std::string before = w.data.read(kEncryptedClientFileName);
    std::string mistyped = made.recoveryKey;
    // Changes the first character to a different letter, so the first recovery-key try fails.
    mistyped[0] = mistyped[0] == 'A' ? 'B' : 'A';
    // Giving "recovery" at the passphrase prompt leads on to the recovery-key prompt, as the
    // logged prompts show.
    w.ui.passphrases = {"recovery"};
    w.ui.recoveryKeys = {mistyped, made.recoveryKey};
    w.ui.newPassphrase = "a new passphrase here";
    std::string notice;

    ASSERT_FALSE(w.open(w.data.path(), &notice));

    // Four prompts: the passphrase, the recovery key, the recovery key again with why the mistyped
    // one failed, and the new passphrase.
    ASSERT_EQ(w.ui.log.size(), 4u);
    EXPECT_EQ(w.ui.log[1], "recovery key?");
    EXPECT_TRUE(w.ui.log[2].starts_with("recovery key?|The recovery key ")) << w.ui.log[2];
    EXPECT_EQ(w.ui.log[3], "new passphrase?");
    EXPECT_EQ(notice, "The data disk has a new passphrase.");
    EXPECT_EQ(w.tableBytes(), records(4));
    const std::string after = w.data.read(kEncryptedClientFileName);
    ASSERT_EQ(after.size(), before.size());
    // Only the first 230 bytes, the header, change. The records after them are the same byte for
    // byte.
    EXPECT_NE(after.substr(0, 230), before.substr(0, 230));
    EXPECT_EQ(after.substr(230), before.substr(230)); // the records as they were, byte for byte
    EXPECT_EQ(w.decrypted("a new passphrase here"), records(4));
    // The old passphrase no longer unlocks, but the recovery key still does.
    EXPECT_THROW(w.decrypted(kTestPassphrase), VaultRefused);
    EXPECT_NO_THROW(LocationKey::unlockWithRecoveryKey(after, made.recoveryKey, "f"));
    StoreClientRecord(w.state, 2, client(8)); // the new key saves
    EXPECT_EQ(w.decrypted("a new passphrase here").substr(kRecordLength, kRecordLength),
              client(8).bytes());
}

TEST(EncryptedLocation, ChangingThePassphraseRewritesOnlyTheHeader) {
    World w;
    test::makeEncryptedLocation(w.data.path(), records(2));
    w.ui.passphrases = {kTestPassphrase};
    ASSERT_FALSE(w.open(w.data.path()));
    const std::string before = w.data.read(kEncryptedClientFileName);

    EXPECT_THROW(w.state.locationKey->checkPassphrase("wrong one!", "f", {}), VaultRefused);
    // The activity log is pointed at the data folder, so the change is recorded there.
    w.state.log().useDataLocation(w.data.path());
    ChangeLocationPassphrase(w.state, w.state.locationKey->withNewPassphrase(
                                          "second passphrase", test::kQuickKeyDerivation));

    const std::string after = w.data.read(kEncryptedClientFileName);
    EXPECT_EQ(after.substr(230), before.substr(230));
    EXPECT_EQ(w.decrypted("second passphrase"), records(2));
    EXPECT_THROW(w.decrypted(kTestPassphrase), VaultRefused);
    EXPECT_NO_THROW(w.state.locationKey->checkPassphrase("second passphrase", "f", {}));
    const std::vector<LogFile> logs = ReadActivityLogs(w.files, w.data.path());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].contents.records.back().event, "data passphrase changed");
    StoreClientRecord(w.state, 1, client(3));
    EXPECT_EQ(w.decrypted("second passphrase").substr(0, kRecordLength), client(3).bytes());

    // Another copy of the program changed it meanwhile: this one saves nothing over it.
    const std::string theirs = w.data.read(kEncryptedClientFileName);
    w.files.giveEveryFileOneIdentity();
    LocationKey other = LocationKey::unlock(theirs, "second passphrase", "f", {});
    w.data.write(kEncryptedClientFileName,
                 other.withNewPassphrase("third passphrase", test::kQuickKeyDerivation)
                     .rewrapClientFile(theirs, "f"));
    // The file was rewrapped with a third passphrase behind this state's back, so its next save
    // throws DataDiskChanged instead of writing.
    EXPECT_THROW(StoreClientRecord(w.state, 1, client(4)), DataDiskChanged);
}

TEST(EncryptedLocation, NamesAreDeletedByTheSaveAlone) {
    World w;
    test::makeEncryptedLocation(w.data.path(), records(3));
    w.ui.passphrases = {kTestPassphrase};
    ASSERT_FALSE(w.open(w.data.path()));
    DeleteClientNames(w.state);
    // The old file is opened in place to erase its bytes, but nothing is written at an offset in
    // it: the names go out by a save of the whole file.
    EXPECT_EQ(w.files.calls(Op::OpenInPlace) > 0, true); // the old file's bytes erased
    EXPECT_EQ(w.files.calls(Op::WriteAt), 0);
    EXPECT_EQ(w.decrypted(), w.tableBytes());
    // Every client's NameDeleted field reads 1 afterwards.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(w.state.ClientRecords[std::size_t(n)].get(Field::NameDeleted), "1");
}

TEST(EncryptedLocation, APlainFileBesideItIsRefusedUnlessAStoppedConversionLeftIt) {
    struct Case {
        const char* name;
        std::string encrypted; // the records of DATA401.QVE
        std::string plain;     // what DATA401.QVJ beside it holds
        bool leftover;
    };
    // A plain file counts as a conversion's leftover only when it holds exactly the encrypted
    // file's records, as in the first two cases. An empty plain file beside records, or different
    // records, is refused.
    const Case cases[] = {
        {"the same records", records(3), records(3), true},
        {"both empty", "", "", true},
        {"an empty file an older version made", records(3), "", false},
        {"other records", records(3), records(4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        test::makeEncryptedLocation(w.data.path(), c.encrypted);
        w.data.write(kClientFileName, c.plain);
        w.ui.passphrases = {kTestPassphrase};
        const std::optional<LocationError> error = w.open(w.data.path());
        // On open a leftover plain file is removed, leaving only the encrypted file.
        if (c.leftover) {
            EXPECT_FALSE(error);
            EXPECT_EQ(namesIn(w.data.path()), std::set<std::string>{kEncryptedClientFileName});
            EXPECT_TRUE(w.state.encrypted());
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind, LocationFailure::Refused);
            EXPECT_NE(error->description.find("holds both a plain client file"), std::string::npos);
            // A refused open leaves the plain file as it was and puts no location in use.
            EXPECT_EQ(w.data.read(kClientFileName), c.plain);
            EXPECT_TRUE(w.state.DataPath.empty());
        }
    }
}

// A plain location open in the program, to be encrypted.
struct PlainWorld : World {
    // Writes a plain client file and a report in the program folder, then opens the location. The
    // report is there to show that encrypting removes it.
    PlainWorld(int count = 5) {
        data.write(kClientFileName, records(count));
        program.write("REPORT.PRN", "a report of these clients in clear\r\n");
        EXPECT_FALSE(open(data.path()));
    }
};

TEST(EncryptingALocation, TheOpenPlainLocationBecomesEncryptedAndThePlainFileIsErased) {
    PlainWorld w;
    // The id its on-screen tests were sealed for: the encrypted location has one in its header.
    w.data.write(kLocationIdName, "QVOJ data location\n" + std::string(32, 'a') + "\n");
    LocationKey::NewLocation made = LocationKey::create(kTestPassphrase, test::kQuickKeyDerivation);

    // The key is moved in. From then on the state is encrypted and points at the encrypted client
    // file.
    ConvertOpenLocation(w.state, std::move(made.key));

    EXPECT_TRUE(w.state.encrypted());
    EXPECT_EQ(w.state.ClientFilePath, w.data.file(kEncryptedClientFileName));
    EXPECT_EQ(namesIn(w.data.path()),
              (std::set<std::string>{kEncryptedClientFileName, std::string(kActivityLogName)}));
    EXPECT_EQ(w.decrypted(), records(5));
    EXPECT_FALSE(fs::exists(w.program.file("REPORT.PRN")));
    // The log says so, and from then on withholds the clients' IDs.
    w.state.log().record(ReportViewed{ClientRef(1, w.state.ClientRecords.at(1))});
    const std::vector<LogFile> logs = ReadActivityLogs(w.files, w.data.path());
    ASSERT_EQ(logs.size(), 1u);
    const std::vector<LogRecord>& lines = logs[0].contents.records;
    ASSERT_GE(lines.size(), 2u);
    // The second-to-last record is the conversion's, because the report view is logged after it.
    const LogRecord& encrypted = lines[lines.size() - 2];
    EXPECT_EQ(encrypted.event, "data location encrypted");
    EXPECT_EQ(DetailsText(encrypted), "clients=5; from=plain client file");
    EXPECT_EQ(lines.back().event, "report viewed");
    EXPECT_EQ(lines.back().slot, 1);
    // The slot is kept, but since the conversion the client's ID is left out of the log.
    EXPECT_EQ(lines.back().id, "");
    // The encrypted file is on the disk (its folder synced) before the plain one goes.
    const auto& log = w.files.log();
    // Finds the first rename to the encrypted name and the first removal of the plain file in the
    // fake's log. A folder sync must lie between the two.
    const auto renamed = std::find_if(log.begin(), log.end(), [](const auto& c) {
        return c.op == Op::Rename && nameOf(c.path) == kEncryptedClientFileName;
    });
    const auto removed = std::find_if(log.begin(), log.end(), [&](const auto& c) {
        return c.op == Op::Remove && c.path == w.data.file(kClientFileName);
    });
    ASSERT_NE(renamed, log.end());
    ASSERT_NE(removed, log.end());
    EXPECT_TRUE(
        std::any_of(renamed, removed, [](const auto& c) { return c.op == Op::SyncFolder; }));

    StoreClientRecord(w.state, 2, client(9)); // saves go to the encrypted file now
    EXPECT_EQ(w.decrypted().substr(kRecordLength, kRecordLength), client(9).bytes());
    // A fresh World holding only a copy of the encrypted file opens with the passphrase and finds
    // the five clients.
    World later;
    fs::copy_file(w.data.file(kEncryptedClientFileName), later.data.file(kEncryptedClientFileName));
    later.ui.passphrases = {kTestPassphrase};
    EXPECT_FALSE(later.open(later.data.path()));
    EXPECT_EQ(later.state.ClientCount, 5);
}

TEST(EncryptingALocation, IsRefusedWithNothingChangedWhenItCannotBeDoneWhole) {
    struct Case {
        const char* name;
        std::function<void(PlainWorld&)> arrange;
        std::string message; // part of it
    };
    // Each case makes one step impossible: an interrupted test waits, the plain file changed on
    // disk after opening, an encrypted file is already there, a write fails with ENOSPC, a folder
    // sync fails, or a removal fails.
    const Case cases[] = {
        {"an interrupted test waits",
         [](PlainWorld& w) { w.data.write("DATA401.R01", "a client in clear"); }, "interrupted"},
        {"the disk was changed", [](PlainWorld& w) { w.data.write(kClientFileName, records(2)); },
         "changed or removed"},
        {"an encrypted file is there already",
         [](PlainWorld& w) { w.data.write(kEncryptedClientFileName, "x"); }, "holds both"},
        {"the disk is full", [](PlainWorld& w) { w.files.fail(Op::Write, ENOSPC); },
         "No space left"},
        {"the encrypted file's rename is not confirmed",
         [](PlainWorld& w) { w.files.fail(Op::SyncFolder, EIO, 1); }, "Input/output error"},
        {"the plain file cannot be removed",
         [](PlainWorld& w) { w.files.fail(Op::Remove, EIO, 1); }, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWorld w;
        c.arrange(w);
        const std::set<std::string> names = namesIn(w.data.path());
        const std::string plain = w.data.read(kClientFileName);
        LocationKey::NewLocation made =
            LocationKey::create(kTestPassphrase, test::kQuickKeyDerivation);
        try {
            ConvertOpenLocation(w.state, std::move(made.key));
            ADD_FAILURE() << "converted";
        } catch (const std::exception& e) {
            // Only part of the message is checked. The errno cases match the system's usual text
            // for ENOSPC and EIO.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        w.files.clearFailures();
        // Afterwards the state is still plain, and the folder holds the same names and the same
        // plain bytes as before the attempt.
        EXPECT_FALSE(w.state.encrypted());
        EXPECT_EQ(w.state.ClientFilePath, w.data.file(kClientFileName));
        EXPECT_EQ(namesIn(w.data.path()), names);
        EXPECT_EQ(w.data.read(kClientFileName), plain);
    }
}

TEST(EncryptingALocation, AConversionStoppedBeforeItsRenameLeavesThePlainLocation) {
    PlainWorld w;
    // The temporary encrypted file of a conversion that was killed.
    w.data.write(std::string(kEncryptedClientFileName) + ".a1B2c3", "half an encrypted file");
    World next;
    fs::copy_file(w.data.file(kClientFileName), next.data.file(kClientFileName));
    fs::copy_file(w.data.file(std::string(kEncryptedClientFileName) + ".a1B2c3"),
                  next.data.file(std::string(kEncryptedClientFileName) + ".a1B2c3"));
    // Opening a copy of such a folder removes the temporary file and keeps the location plain.
    EXPECT_FALSE(next.open(next.data.path()));
    EXPECT_FALSE(next.state.encrypted());
    EXPECT_EQ(namesIn(next.data.path()), std::set<std::string>{kClientFileName});
}

TEST(EncryptingALocation, TheCommandMakesANewLocationOrEncryptsAPlainOneOnce) {
    World w;
    TempDir empty, plain;
    plain.write(kClientFileName, records(3));

    // In an empty folder the command makes a new location: the file is only the overhead, with no
    // records, and the recovery key unlocks it.
    const EncryptedLocation made =
        EncryptDataLocation(w.state, empty.path(), kTestPassphrase, test::kQuickKeyDerivation);
    EXPECT_FALSE(made.converted);
    const std::string bytes = empty.read(kEncryptedClientFileName);
    EXPECT_EQ(bytes.size(), kEncryptedClientFileOverhead);
    EXPECT_NO_THROW(LocationKey::unlockWithRecoveryKey(bytes, made.recoveryKey, "f"));

    // A separate ProgramState for each call, over the same fake file system.
    ProgramState other(ProgramPaths(w.program.path()), w.files);
    const EncryptedLocation converted =
        EncryptDataLocation(other, plain.path(), kTestPassphrase, test::kQuickKeyDerivation);
    EXPECT_TRUE(converted.converted);
    EXPECT_EQ(converted.clients, 3);
    EXPECT_EQ(namesIn(plain.path()),
              (std::set<std::string>{kEncryptedClientFileName, std::string(kActivityLogName)}));

    ProgramState third(ProgramPaths(w.program.path()), w.files);
    // Encrypting the now encrypted folder is refused, and so is a five-character passphrase, after
    // which the untouched data folder is still empty.
    EXPECT_THROW(EncryptDataLocation(third, plain.path(), kTestPassphrase), ClientFileRefused);
    EXPECT_THROW(EncryptDataLocation(third, w.data.path(), "short"), ClientFileRefused);
    EXPECT_TRUE(namesIn(w.data.path()).empty());
}

TEST(EncryptingALocation, ANewPassphraseMustBeLongEnoughAndTypedAlikeTwice) {
    // A passphrase is accepted only at eight characters or more and typed alike twice, case
    // included. No value means accepted.
    EXPECT_FALSE(NewPassphraseRefusal("eight ch", "eight ch"));
    EXPECT_TRUE(NewPassphraseRefusal("seven c", "seven c"));
    EXPECT_TRUE(NewPassphraseRefusal("eight ch", "eight cH"));
    EXPECT_FALSE(NewPassphraseRefusal("\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich",
                                      "\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich"));
}

} // namespace
} // namespace qvoj
