/*
 * Tests the recovery file for a test that was interrupted: encoding and decoding under a
 * RecoverySeal, the reason given for each refused file, where such files are looked for and named,
 * and writes that survive being killed. Further tests check how a finished test is matched against
 * stored clients, how a recovered client is restored, and what the supervisor is told. The helpers
 * build seals whose key is one byte repeated, plus a sample test with alternating answers. They
 * also turn a refusal into a string that starts with the reason's number, so each table of cases
 * can check both the reason and the wording. Several seals differ only in their key byte or
 * location, and the expected reasons show which difference the decoder reports.
 */
#include "core/testing/InterruptedTest.h"

#include "core/base/BackgroundSave.h"
#include "core/base/FileSystem.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "support/ClientsOnFile.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/Vault.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvoj {
namespace {

using Why = InterruptedTestError::Why;

// Fills every byte of the key with keyByte. Two seals that differ only in that byte therefore have
// different keys for the same location, which is how the tests build another installation's seal.
RecoverySeal sealOf(unsigned char keyByte, const std::string& location) {
    RecoverySeal seal;
    seal.key.emplace();
    seal.key->fill(keyByte);
    seal.location = location;
    return seal;
}

// Key byte 7 and a 32-character location, with no location key set, so files sealed with it are
// the plain, unencrypted kind.
const RecoverySeal kSeal = sealOf(7, std::string(32, 'a'));

// Each call derives a new key from the test passphrase with the quick derivation settings. The
// case "another encrypted location's" depends on a second call giving a location that differs from
// the first.
std::shared_ptr<const LocationKey> newLocationKey() {
    return std::make_shared<LocationKey>(
        LocationKey::create(test::kTestPassphrase, test::kQuickKeyDerivation).key);
}

// The seal of an encrypted location: this installation's key, and the location's id and key.
RecoverySeal encryptedSeal(std::shared_ptr<const LocationKey> key, unsigned char keyByte = 7) {
    // Uses the key's own location id as the seal's location, so the location the decoder checks
    // matches the key it decrypts with.
    RecoverySeal seal = sealOf(keyByte, key->locationId());
    seal.locationKey = std::move(key);
    return seal;
}

// Items 1 to item-1 are answered alternately 2 and 1: item 1 gets 1 + 1 % 2 = 2 and item 2 gets 1.
// So sampleTest(60) has 59 answers, and the loop stops at kItems even when item is higher. The
// name literal is split so that the hex escape \xf1 does not swallow the following 'a'.
InterruptedTest sampleTest(int item = 60) {
    InterruptedTest t;
    t.record = test::sampleClient("Pe\xf1"
                                  "a Ruiz"); // Windows-1252, as records are
    // The record's stored answers are all '0', as for a client whose answers are not yet on file.
    t.record.set(Field::Answers, std::string(kItemCount, '0'));
    t.language = "Spanish";
    t.item = item;
    for (int i = 1; i < item && i <= kItems; ++i)
        t.itemAnswer[std::size_t(i)] = 1 + i % 2;
    return t;
}

// Compares exactly the four parts a recovery file carries.
void expectSame(const InterruptedTest& a, const InterruptedTest& b) {
    EXPECT_EQ(a.record, b.record);
    EXPECT_EQ(a.language, b.language);
    EXPECT_EQ(a.item, b.item);
    EXPECT_EQ(a.itemAnswer, b.itemAnswer);
}

// Why decoding `bytes` is refused; "taken" when it is not.
std::string refusal(std::string_view bytes, const RecoverySeal& seal = kSeal) {
    try {
        // The path is only the name the error message reports. The R07 check below shows it
        // appears in what().
        DecodeInterruptedTest(bytes, seal, "/d/DATA401.R01");
        return "taken";
    } catch (const InterruptedTestError& e) {
        // The reason's number comes first, so refusedAs can match on a prefix.
        return std::to_string(int(e.why())) + ": " + e.reason();
    }
}
bool refusedAs(std::string_view bytes, Why why, const RecoverySeal& seal = kSeal) {
    // The colon keeps reason 1 from matching the text of a reason 10 or higher.
    return refusal(bytes, seal).starts_with(std::to_string(int(why)) + ":");
}

TEST(InterruptedTest, ReadsBackWhatWasWritten) {
    // Covers nothing answered (item 1), a midway test, the last unanswered item, and item 150,
    // which complete() treats as finished.
    for (int item : {1, 60, 149, 150}) {
        const InterruptedTest t = sampleTest(item);
        expectSame(DecodeInterruptedTest(EncodeInterruptedTest(t, kSeal), kSeal, "/d/DATA401.R01"),
                   t);
    }
    EXPECT_EQ(sampleTest(60).answered(), 59);
    EXPECT_TRUE(sampleTest(150).complete());
    EXPECT_FALSE(sampleTest(149).complete());
}

TEST(InterruptedTest, EveryCutAndEveryChangedByteIsRefused) {
    const std::string good = EncodeInterruptedTest(sampleTest(), kSeal);
    // Every prefix is refused, the empty one included.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(DecodeInterruptedTest(good.substr(0, n), kSeal, "/d/DATA401.R01"),
                     InterruptedTestError)
            << "cut at " << n;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // Flips one bit in each byte in turn. Every single change must be caught, not only changes
        // to the answers.
        bad[i] = char(bad[i] ^ 0x04);
        EXPECT_THROW(DecodeInterruptedTest(bad, kSeal, "/d/DATA401.R01"), InterruptedTestError)
            << "byte " << i;
    }
    // A single extra byte at the end is refused as well.
    EXPECT_THROW(DecodeInterruptedTest(good + "x", kSeal, "/d/DATA401.R01"), InterruptedTestError);
    try {
        DecodeInterruptedTest("", kSeal, "/d/DATA401.R07");
    } catch (const InterruptedTestError& e) {
        // The error names the path it was given, here R07 rather than the usual R01.
        EXPECT_NE(std::string(e.what()).find("/d/DATA401.R07"), std::string::npos);
    }
}

// What anyone who can write the disk could make of a file, and which is refused for what.
TEST(InterruptedTest, OnlyAFileThisInstallationSealedForThisLocationIsTaken) {
    const InterruptedTest t = sampleTest();
    const std::string good = EncodeInterruptedTest(t, kSeal);

    // The earlier version's file: a checksum anyone can recompute over any answers.
    std::string earlier = "QVOJ interrupted test 1\nlanguage English\nitem 150\nanswers " +
                          std::string(149, '5') + "\nrecord " + std::string(t.record.bytes()) +
                          "\n";
    // 32-bit FNV-1a over the whole text. Anyone can recompute this check after changing the
    // answers, so the decoder must refuse the format itself, not just a bad check.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : earlier)
        h = (h ^ c) * 16777619u;
    char check[16];
    std::snprintf(check, sizeof check, "%08x", h);
    earlier += "check " + std::string(check) + "\n";

    // A changed answer with the MAC left as it was, and one sealed under another key.
    std::string changed = good;
    // Flips the first answer digit after "answers " between 1 and 2 and leaves the MAC untouched,
    // so only the MAC can reveal the change.
    char& first = changed[changed.find("answers ") + 8];
    first = first == '1' ? '2' : '1';
    // Same location, different key byte: this is the seal of another installation.
    const RecoverySeal otherKey = sealOf(8, kSeal.location);

    const struct {
        const char* name;
        std::string bytes;
        Why why;
        const char* says;
    } cases[] = {
        {"the earlier version's", earlier, Why::EarlierVersion, "earlier version"},
        {"a changed answer", changed, Why::Changed, "changed after the program wrote it"},
        {"another installation's", EncodeInterruptedTest(t, otherKey), Why::OtherInstallation,
         "another user account or on another computer"},
        {"another location's", EncodeInterruptedTest(t, sealOf(7, std::string(32, 'b'))),
         Why::OtherLocation, "another data location"},
        {"not one at all", "hello\n", Why::Damaged, "not laid out as a recovery file"},
        {"a megabyte", std::string(1 << 20, 'x'), Why::TooLong, "longer than any recovery file"},
    };
    for (const auto& c : cases) {
        // Checks the reason code first, then the wording shown to the user. The full refusal is
        // printed if either check fails.
        EXPECT_TRUE(refusedAs(c.bytes, c.why)) << c.name << ": " << refusal(c.bytes);
        EXPECT_NE(refusal(c.bytes).find(c.says), std::string::npos) << refusal(c.bytes);
    }
    EXPECT_EQ(refusal(good), "taken");
    // A seal with no key has nothing to check the MAC with, so even the good file is reported as
    // another installation's.
    EXPECT_TRUE(refusedAs(good, Why::OtherInstallation, RecoverySeal{})) << "no key here";
}

// In an encrypted location the file holds nothing that reads: the sealed test is encrypted
// under the location's key, and only that location, under this installation, takes it back.
TEST(InterruptedTest, AnEncryptedLocationsFileIsTakenOnlyThere) {
    const auto key = newLocationKey();
    const RecoverySeal seal = encryptedSeal(key);
    // An encrypted location's id is 32 characters, the same length as the plain test location.
    EXPECT_EQ(seal.location.size(), 32u);
    InterruptedTest longest = sampleTest(150);
    // Item 150 and a language of kMaxLanguageLength give the largest test. Its encrypted file must
    // still fit within kMaxRecoveryFileBytes.
    longest.language = std::string(kMaxLanguageLength, 'x');
    for (const InterruptedTest& t : {sampleTest(1), sampleTest(60), longest}) {
        const std::string bytes = EncodeInterruptedTest(t, seal);
        expectSame(DecodeInterruptedTest(bytes, seal, "/d/DATA401.R01"), t);
        EXPECT_LE(bytes.size(), kMaxRecoveryFileBytes);
        // None of these readable words may appear in the encrypted bytes.
        for (const std::string_view plain : {"Ruiz", "interrupted", "Spanish", "answers"})
            EXPECT_EQ(bytes.find(plain), std::string::npos) << plain;
        // Two saves of the same test must differ in their bytes.
        EXPECT_NE(bytes, EncodeInterruptedTest(t, seal)) << "a fresh nonce at every save";
    }

    const InterruptedTest t = sampleTest();
    const std::string good = EncodeInterruptedTest(t, seal);
    // readWith is the seal the file is decoded under, which is not always the seal it was written
    // with.
    const struct {
        const char* name;
        std::string bytes;
        RecoverySeal readWith;
        Why why;
        const char* says;
    } cases[] = {
        {"a plain file in an encrypted location", EncodeInterruptedTest(t, kSeal), seal,
         Why::NotEncrypted, "not encrypted"},
        {"the same test sealed plainly for this location",
         EncodeInterruptedTest(t, sealOf(7, seal.location)), seal, Why::NotEncrypted,
         "not encrypted"},
        {"an encrypted file in a plain location", good, kSeal, Why::OtherLocation,
         "it is encrypted"},
        {"another encrypted location's", EncodeInterruptedTest(t, encryptedSeal(newLocationKey())),
         seal, Why::OtherLocation, "another encrypted data location"},
        {"another installation's", EncodeInterruptedTest(t, encryptedSeal(key, 8)), seal,
         Why::OtherInstallation, "another user account or on another computer"},
        {"cut short", good.substr(0, good.size() - 1), seal, Why::Changed,
         "changed after the program wrote it"},
        {"empty", "", seal, Why::Changed, "changed after the program wrote it"},
        {"the location's client file", key->sealClientFile(""), seal, Why::Damaged, "another kind"},
        {"a megabyte", std::string(1 << 20, 'x'), seal, Why::TooLong, "longer than any"},
    };
    // Each refusal is checked for its reason and for wording that says which mismatch it was.
    for (const auto& c : cases) {
        const std::string why = refusal(c.bytes, c.readWith);
        EXPECT_TRUE(refusedAs(c.bytes, c.why, c.readWith)) << c.name << ": " << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    }
    // A byte changed anywhere.
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        bad[at] = char(bad[at] ^ 0x20);
        EXPECT_NE(refusal(bad, seal), "taken") << "byte " << at;
    }
    // A flip at byte 40 must be refused specifically as Changed.
    EXPECT_TRUE(
        refusedAs(good.substr(0, 40) + char(good[40] ^ 1) + good.substr(41), Why::Changed, seal));
    EXPECT_EQ(refusal(good, seal), "taken");
}

// Sealed as the program seals them, values the screens could never have left.
TEST(InterruptedTest, EveryValueIsOneTheScreensCouldHaveLeft) {
    // Each case edits a valid sample and seals it with the real encoder, so the MAC is valid and
    // only the range checks can refuse the file.
    const struct {
        const char* name;
        std::function<void(InterruptedTest&)> make;
    } cases[] = {
        {"a true/false item answered 3", [](InterruptedTest& t) { t.itemAnswer[1] = 3; }},
        {"every answer 5",
         [](InterruptedTest& t) {
             t.itemAnswer.fill(5);
             t.item = 150;
         }},
        {"a frequency item answered 5", [](InterruptedTest& t) { t.itemAnswer[98] = 5; }},
        {"a yes/no item answered 3", [](InterruptedTest& t) { t.itemAnswer[131] = 3; }},
        {"a numbered item answered 5", [](InterruptedTest& t) { t.itemAnswer[149] = 5; }},
        {"an item skipped on the way", [](InterruptedTest& t) { t.itemAnswer[30] = 0; }},
        {"item 0", [](InterruptedTest& t) { t.item = 0; }},
        {"item 151", [](InterruptedTest& t) { t.item = 151; }},
        {"a 33-letter language", [](InterruptedTest& t) { t.language = std::string(33, 'E'); }},
        {"a language with a line end", [](InterruptedTest& t) { t.language = "Eng\rlish"; }},
        {"a language of digits", [](InterruptedTest& t) { t.language = "1234"; }},
        {"no language", [](InterruptedTest& t) { t.language = ""; }},
        {"an age of 5", [](InterruptedTest& t) { t.record.set(Field::Age, "5"); }},
        {"sex 9", [](InterruptedTest& t) { t.record.set(Field::Gender, "9"); }},
        {"no name", [](InterruptedTest& t) { t.record.set(Field::Name, ""); }},
        {"a name with an escape",
         [](InterruptedTest& t) { t.record.set(Field::Name, "Ana\x1b[2J"); }},
        {"a court count of 00", [](InterruptedTest& t) { t.record.set(Field::Detention, "00"); }},
        {"a test date that is none",
         [](InterruptedTest& t) { t.record.set(Field::TestDate, "13/45/2026"); }},
        {"an answer 7 in the record", [](InterruptedTest& t) { t.record.setAnswer(3, '7'); }},
        {"a name-deleted mark 2",
         [](InterruptedTest& t) { t.record.set(Field::NameDeleted, "2"); }},
    };
    // Each case starts from item 60 with items 1 to 59 answered. Clearing item 30 therefore leaves
    // a gap before the current item, which is refused.
    for (const auto& c : cases) {
        InterruptedTest t = sampleTest(60);
        c.make(t);
        const std::string bytes = EncodeInterruptedTest(t, kSeal);
        EXPECT_TRUE(refusedAs(bytes, Why::OutOfRange)) << c.name << ": " << refusal(bytes);
    }
    // At the edges of the ranges, and the client as the entry screens leave one.
    InterruptedTest edges = sampleTest(150);
    for (int i = 1; i <= kItems; ++i)
        edges.itemAnswer[std::size_t(i)] = kMaxAnswerCode[std::size_t(sectionOf(i))];
    edges.record.set(Field::Age, "N");
    edges.record.set(Field::DOB, "N");
    edges.language = std::string(kMaxLanguageLength, 'x');
    EXPECT_EQ(refusal(EncodeInterruptedTest(edges, kSeal)), "taken");
}

// Recovery files are the client file's name with R01, R02 and so on, matched in any letter case.
// R00, the one-digit R1 and a name with a temporary suffix are not recovery files. A new file gets
// the lowest free number: with R01, r02 and R04 present that is R03.
TEST(InterruptedTest, FilesLieBesideTheClientFileInAnyLetterCase) {
    test::TempDir data;
    ProgramState state;
    EXPECT_TRUE(FindRecoveryFiles(state).empty());
    // Without a client file path there is no folder to put a recovery file in, so the path is
    // empty.
    EXPECT_EQ(NewRecoveryFilePath(state), ""); // no data location: no recovery file
    state.ClientFilePath = data.file(kClientFileName);
    EXPECT_EQ(NewRecoveryFilePath(state), data.file("DATA401.R01"));
    data.write("DATA401.R01", "x");
    data.write("data401.r02", "x"); // as a disk written elsewhere may name it
    data.write("DATA401.R04", "x");
    data.write("DATA401.R01.a1b2c3", "x"); // a writer's temporary file is no test
    data.write("DATA401.R00", "x");
    data.write("DATA401.R1", "x");
    EXPECT_EQ(FindRecoveryFiles(state),
              (std::vector<std::string>{data.file("DATA401.R01"), data.file("data401.r02"),
                                        data.file("DATA401.R04")}));
    EXPECT_EQ(NewRecoveryFilePath(state), data.file("DATA401.R03"));
}

TEST(InterruptedTest, ALinkAPipeOrAHugeFileIsRefusedUnread) {
    test::ClientsOnFile data;
    const RecoverySeal seal = MakeRecoverySeal(data.state);
    const std::string good = data.dir.file("elsewhere");
    // The test was saved under a name that is not a recovery file's, and it still loads by its
    // explicit path. The symlink below points at this good file.
    SaveInterruptedTest(systemFileSystem(), good, sampleTest(), seal);
    ASSERT_EQ(LoadInterruptedTest(data.state, good, seal).item, 60);

    std::filesystem::create_symlink(good, data.dir.file("DATA401.R01"));
    // A FIFO with no writer, which is refused without any read of its contents.
    ASSERT_EQ(::mkfifo(data.dir.file("DATA401.R02").c_str(), 0600), 0);
    data.dir.write("DATA401.R03", "");
    std::filesystem::resize_file(data.dir.file("DATA401.R03"), 1 << 30); // sparse
    for (const auto& [name, why] :
         {std::pair{"DATA401.R01", Why::NotAFile}, std::pair{"DATA401.R02", Why::NotAFile},
          std::pair{"DATA401.R03", Why::TooLong}}) {
        data.fs.clearLog();
        try {
            LoadInterruptedTest(data.state, data.dir.file(name), seal);
            ADD_FAILURE() << name << " was taken";
        } catch (const InterruptedTestError& e) {
            EXPECT_EQ(e.why(), why) << name << ": " << e.what();
        }
        // The fake file system's log shows no regular read happened. Each refusal had to come from
        // the file's type or size alone.
        EXPECT_EQ(data.fs.calls(test::FakeFileSystem::Op::ReadRegular), 0) << name;
    }
}

TEST(InterruptedTest, SavedWholeAndPrivately) {
    test::TempDir data;
    const std::string path = data.file("DATA401.R01");
    SaveInterruptedTest(systemFileSystem(), path, sampleTest(60), kSeal);
    // The second save replaces the first, so the test read back is item 61.
    SaveInterruptedTest(systemFileSystem(), path, sampleTest(61), kSeal);
    ProgramState state;
    expectSame(LoadInterruptedTest(state, path, kSeal), sampleTest(61));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // After both saves the folder holds only the recovery file, with no temporary file left over.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()), {}), 1);

    // A folder that is gone: the error names the file, and nothing is left behind.
    try {
        // The folder "gone" was never created, so the save must fail with a FileError.
        SaveInterruptedTest(systemFileSystem(), data.file("gone/DATA401.R01"), sampleTest(60),
                            kSeal);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(data.file("gone/DATA401.R01")), std::string::npos)
            << e.what();
    }
}

// The writer killed at random moments, over and over, saving as the program does (off the
// thread that hands the tests over): the file always holds one whole test it was given.
void killWriterOver(const RecoverySeal& seal) {
    SCOPED_TRACE(seal.locationKey ? "encrypted" : "plain");
    test::TempDir data;
    const std::string path = data.file("DATA401.R01");
    SaveInterruptedTest(systemFileSystem(), path, sampleTest(60), seal);
    // A fixed seed gives the same kill delays, between 200 and 8000 microseconds, on every run.
    std::mt19937 random(14);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child loops forever and only ends when SIGKILL arrives. Odd rounds save directly,
        // even rounds through BackgroundSave. Each save alternates between item 60 and item 61.
        if (child == 0) {
            if (round % 2) {
                for (int i = 0;; ++i)
                    SaveInterruptedTest(systemFileSystem(), path, sampleTest(60 + i % 2), seal);
            }
            BackgroundSave saver(systemFileSystem());
            for (int i = 0;; ++i) {
                saver.save(path, EncodeInterruptedTest(sampleTest(60 + i % 2), seal));
                ::usleep(200);
            }
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(200, 8000)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Whatever moment the kill hit, the file must decode as one whole test, either 60 or 61.
        const InterruptedTest found = DecodeInterruptedTest(test::readFile(path), seal, path);
        EXPECT_TRUE(found.item == 60 || found.item == 61) << "round " << round;
        expectSame(found, sampleTest(found.item));
        // A temporary file a killed save leaves beside it holds what the save was handed: in an
        // encrypted location, nothing that reads.
        if (seal.locationKey) {
            for (const auto& e : std::filesystem::directory_iterator(data.path())) {
                EXPECT_EQ(test::readFile(e.path().string()).find("Ruiz"), std::string::npos)
                    << e.path();
            }
        }
    }
}

// In an encrypted location, the same: the file opens to one of them.
TEST(InterruptedTest, AKilledWriterLeavesOneWholeTestItWasGiven) {
    // Runs the kill rounds once for a plain location and once for an encrypted one.
    for (const RecoverySeal& seal : {kSeal, encryptedSeal(newLocationKey())})
        killWriterOver(seal);
}

TEST(InterruptedTest, AFinishedTestAlreadyOnFileIsRecognised) {
    ProgramState state;
    InterruptedTest t = sampleTest(150);
    t.record.set(Field::TestDate, "03/04/2026");
    ClientRecord stored = t.record;
    stored.set(Field::Answers, AnswersFromItemAnswer(t.itemAnswer));
    // The report rewrites the date's form in memory; it is still the same test.
    stored.set(Field::TestDate, "3/4/2026");
    state.ClientRecords[2] = stored;
    state.ClientCount = 1;
    // With a client count of 1, slot 2 lies beyond the clients, so it is not searched.
    EXPECT_FALSE(AlreadyStored(state, t)) << "slot 2 holds no client";
    state.ClientCount = 2;
    EXPECT_TRUE(AlreadyStored(state, t));

    // A single differing answer means the stored client is not this test.
    state.ClientRecords[2].setAnswer(5, '0');
    EXPECT_FALSE(AlreadyStored(state, t));
    state.ClientRecords[2] = stored;
    EXPECT_FALSE(AlreadyStored(state, sampleTest(149))) << "an unfinished test is never stored";
}

TEST(InterruptedTest, TheClientComesBackAsTheClientBeingEntered) {
    ProgramState state;
    state.ClientCount = 3;
    state.CurrentClient = 1;
    // The client goes into slot ClientCount + 1, here 4, and becomes the current client. The count
    // stays at 3.
    RestoreInterruptedClient(state, sampleTest());
    EXPECT_EQ(state.CurrentClient, 4);
    EXPECT_EQ(state.ClientRecords[4], sampleTest().record);
    EXPECT_EQ(state.ClientCount, 3) << "counted only once its answers are stored";

    // With every slot counted there is no slot left for the client, so the restore is refused.
    state.ClientCount = kMaxClients;
    EXPECT_THROW(RestoreInterruptedClient(state, sampleTest()), ClientFileRefused);
}

TEST(InterruptedTest, TheSupervisorIsToldWhoseTestAndWhere) {
    // The text must name the client, the language, the item and the answered count, and offer the
    // Yes, No and Cancel choices.
    const std::string text = DescribeInterruptedTest(sampleTest(60));
    for (const char* part : {"Pe\xf1"
                             "a Ruiz",
                             "(Spanish)", "interrupted at item 60 of 149", "(59 answered)",
                             "Yes: resume the test at item 60.", "No: discard",
                             "Cancel: decide at the next start.", "Secret Code"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // For a finished test, Yes stores the answers instead of resuming.
    EXPECT_NE(DescribeInterruptedTest(sampleTest(150)).find("Yes: store the answers now."),
              std::string::npos);
    InterruptedTest nameless = sampleTest(2);
    nameless.record.set(Field::Name, "");
    // An empty name is described with a phrase rather than left blank.
    EXPECT_NE(DescribeInterruptedTest(nameless).find("a client without a name"), std::string::npos);
}

} // namespace
} // namespace qvoj
