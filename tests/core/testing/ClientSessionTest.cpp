// The client being entered or edited: the one rule for giving it up (new or edited, stored or
// not, its slot moved by a data disk opened again, a full file), what may start a new client,
// the question bank read once, and the on-screen test's recovery file from its start to the
// stored answers; then what start-up makes of a recovery file left behind.
#include "core/testing/ClientSession.h"

#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/shell/SecretCode.h"
#include "core/testing/QuestionBank.h"
#include "core/testing/QuestionBankBuilder.h"
#include "core/testing/RecoveryOffer.h"
#include "core/vault/LocationSetUp.h"
#include "support/ClientsOnFile.h"
#include "support/ShippedBank.h"
#include "support/TestFiles.h"
#include "support/Vault.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace qvoj {
namespace {

using test::ClientsOnFile;
using test::FakeFileSystem;
using test::fileHolding;
using test::sampleClient;

std::vector<ClientRecord> clients(int n) {
    std::vector<ClientRecord> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(sampleClient("Client " + std::to_string(i)));
    return out;
}

// What the client information and court history screens do when they are accepted for a new
// client.
void enter(ClientSession& s, const std::string& name) {
    ASSERT_EQ(StartNewClient(s.state(), "03/04/2026"), s.slot());
    test::enterNewClient(s.state(), name);
    s.state().current().set(Field::Probation, "4");
}

// What opening the data disk again does: the clients of the disk read in, client 1 current.
void reopenWith(ClientsOnFile& data, const std::vector<ClientRecord>& onDisk) {
    data.dir.write(kClientFileName, fileHolding(onDisk));
    LoadClientFile(data.state);
}

TEST(ClientSession, TheOneRuleForGivingAClientUp) {
    const ClientRecord edited = sampleClient("Edited");
    const struct Case {
        const char* name;
        int onFile; // clients on file at the start
        ClientSession::Kind kind;
        std::function<void(ClientsOnFile&, ClientSession&)> during;
        int clientCount;                                // afterwards
        int currentClient;                              // afterwards
        std::vector<int> blank;                         // slots left blank
        std::vector<std::pair<int, std::string>> names; // slots and the name they hold
    } cases[] = {
        {"new, cancelled before it was entered",
         2,
         ClientSession::Kind::NewClient,
         [](ClientsOnFile& d, ClientSession&) { d.state.CurrentClient = 2; },
         2,
         2,
         {3},
         {{1, "Client 1"}, {2, "Client 2"}}},
        {"new, entered and given up",
         2,
         ClientSession::Kind::NewClient,
         [](ClientsOnFile&, ClientSession& s) { enter(s, "Given Up"); },
         2,
         1,
         {3},
         {{1, "Client 1"}, {2, "Client 2"}}},
        {"new, stored",
         2,
         ClientSession::Kind::NewClient,
         [](ClientsOnFile&, ClientSession& s) {
             enter(s, "Stored");
             s.storeAnswers(s.answerTarget(), std::string(kItemCount, '1'));
         },
         3,
         3,
         {},
         {{3, "Stored"}}},
        {"new, the disk opened again (the same clients): only its own slot",
         2,
         ClientSession::Kind::NewClient,
         [](ClientsOnFile& d, ClientSession& s) {
             enter(s, "Given Up");
             reopenWith(d, clients(2));
         },
         2,
         1,
         {3},
         {{1, "Client 1"}, {2, "Client 2"}}},
        {"new, the disk opened again holds a client in its slot: left alone",
         2,
         ClientSession::Kind::NewClient,
         [](ClientsOnFile& d, ClientSession& s) {
             enter(s, "Given Up");
             reopenWith(d, clients(4));
         },
         4,
         1,
         {},
         {{1, "Client 1"}, {3, "Client 3"}, {4, "Client 4"}}},
        {"new, the disk opened again is empty",
         2,
         ClientSession::Kind::NewClient,
         [](ClientsOnFile& d, ClientSession& s) {
             enter(s, "Given Up");
             reopenWith(d, {});
         },
         0,
         0,
         {3},
         {}},
        {"new, into the last free slot",
         kMaxClients - 1,
         ClientSession::Kind::NewClient,
         [](ClientsOnFile&, ClientSession& s) { enter(s, "Last"); },
         kMaxClients - 1,
         1,
         {kMaxClients},
         {{1, "Client 1"}}},
        {"edit, changed and written",
         3,
         ClientSession::Kind::Edit,
         [edited](ClientsOnFile& d, ClientSession&) { StoreClientRecord(d.state, 2, edited); },
         3,
         2,
         {},
         {{2, "Edited"}, {3, "Client 3"}}},
        {"edit, the disk opened again",
         3,
         ClientSession::Kind::Edit,
         [](ClientsOnFile& d, ClientSession&) {
             reopenWith(d, clients(3));
             d.state.CurrentClient = 2;
         },
         3,
         2,
         {},
         {{1, "Client 1"}, {2, "Client 2"}, {3, "Client 3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientsOnFile data(clients(c.onFile));
        data.state.CurrentClient = c.kind == ClientSession::Kind::Edit ? 2 : 1;
        // Whatever an earlier client left in the first free slot goes too.
        data.state.ClientRecords[std::size_t(c.onFile + 1)] = sampleClient("Leftover");
        {
            ClientSession session(data.state, c.kind);
            EXPECT_EQ(session.slot(), c.kind == ClientSession::Kind::Edit ? 2 : c.onFile + 1);
            c.during(data, session);
        }
        EXPECT_EQ(data.state.ClientCount, c.clientCount);
        EXPECT_EQ(data.state.CurrentClient, c.currentClient);
        for (int slot : c.blank)
            EXPECT_EQ(data.state.ClientRecords[std::size_t(slot)], ClientRecord()) << slot;
        for (const auto& [slot, name] : c.names)
            EXPECT_EQ(trimBlanks(data.state.ClientRecords[std::size_t(slot)].view(Field::Name)),
                      name)
                << slot;
        // The table is what the file holds: a later save of any client stores no blank.
        EXPECT_EQ(data.file(), data.table());
    }
}

TEST(ClientSession, NoNewClientInAFullFileAndNoEditOfAClientNotOnFile) {
    ClientsOnFile full(clients(kMaxClients));
    EXPECT_THROW(ClientSession(full.state, ClientSession::Kind::NewClient), ClientFileRefused);
    EXPECT_EQ(full.state.ClientRecords[kMaxClients], sampleClient("Client 51"));

    ClientsOnFile two(clients(2));
    for (int slot : {0, 3}) {
        two.state.CurrentClient = slot;
        EXPECT_THROW(ClientSession(two.state, ClientSession::Kind::Edit), ClientFileRefused);
    }
}

TEST(ClientSession, WhatMayStartANewClient) {
    ClientsOnFile data(clients(2));
    SettingsFile settings(data.dir.file("qvoj.ini"));
    EXPECT_EQ(NewClientRefusal(data.state, settings), std::nullopt) << "no settings file: K";
    StoreSecretCode(settings, "K");
    EXPECT_EQ(NewClientRefusal(data.state, settings), std::nullopt);

    // A finished test ends behind the Secret Code: none that can be verified, no client.
    settings.write("Settings", "SecretCodeHash", "damaged");
    const std::optional<std::string> locked = NewClientRefusal(data.state, settings);
    ASSERT_TRUE(locked);
    EXPECT_NE(locked->find("Change Secret Code..."), std::string::npos) << *locked;
    EXPECT_NE(locked->find("qvoj --set-secret-code"), std::string::npos) << *locked;

    ClientsOnFile full(clients(kMaxClients));
    EXPECT_EQ(NewClientRefusal(full.state, settings), FullClientFileMessage());
    ProgramState nowhere;
    EXPECT_NE(NewClientRefusal(nowhere, settings).value_or("").find("No data location"),
              std::string::npos);
}

TEST(ClientSession, TheQuestionBankIsReadOnceAndHandedOn) {
    ClientsOnFile data(clients(1));
    std::filesystem::copy_file(QVOJ_PROGRAM_DIR "/QVOJ.mdb", data.state.QuestionDbPath);
    ClientSession session(data.state, ClientSession::Kind::NewClient);
    EXPECT_EQ(session.bankRefusal(EntryMethod::AdministerTest), std::nullopt);
    EXPECT_EQ(session.bankRefusal(EntryMethod::AnswerSheet), std::nullopt);
    session.setLanguage("Spanish");
    EXPECT_EQ(session.presentedItems().size(), std::size_t(kItems));

    // Gone now: what was read is what the screens are given.
    std::filesystem::remove(data.state.QuestionDbPath);
    EXPECT_EQ(session.languages(), (std::vector<std::string>{"English", "Spanish"}));
    EXPECT_EQ(session.answerFormats().size(), std::size_t(kItems));
    EXPECT_EQ(session.presentedItems().front().id, 1);
    session.setLanguage("English");
    EXPECT_THROW(session.presentedItems(), QuestionBankError);
}

TEST(ClientSession, ABankThatCannotServeTheMethodIsRefusedNamingIt) {
    const std::string small = QVOJ_FIXTURE_DIR "/questions/English.tsv"; // six items
    const struct {
        const char* name;
        std::function<void(const test::TempDir&, const std::string& bank)> build;
        EntryMethod method;
        const char* says;
    } cases[] = {
        {"no language table",
         [&](const test::TempDir& dir, const std::string& bank) {
             dir.write("Notes.tsv", test::readFile(small));
             BuildQuestionBank({dir.file("Notes.tsv")}, bank);
         },
         EntryMethod::AdministerTest, "holds no \"English\" or \"Spanish\" table"},
        {"too few rows for the sheet",
         [&](const test::TempDir&, const std::string& bank) { BuildQuestionBank({small}, bank); },
         EntryMethod::AnswerSheet, "has 6 rows"},
        {"no bank at all", [](const test::TempDir&, const std::string&) {},
         EntryMethod::AdministerTest, ""},
    };
    for (const auto& c : cases) {
        ClientsOnFile data(clients(1));
        test::TempDir sources;
        c.build(sources, data.state.QuestionDbPath);
        ClientSession session(data.state, ClientSession::Kind::NewClient);
        const std::optional<std::string> refusal = session.bankRefusal(c.method);
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_NE(refusal->find(data.state.QuestionDbPath), std::string::npos) << *refusal;
        EXPECT_NE(refusal->find(c.says), std::string::npos) << *refusal;
    }
}

// ---- The on-screen test's recovery file ----

ItemAnswerArray answersUpTo(int item) {
    ItemAnswerArray a{};
    for (int i = 1; i <= item; ++i)
        a[std::size_t(i)] = 1 + i % 2;
    return a;
}

struct TestAtTheScreen {
    ClientsOnFile data{clients(1)};
    std::string recovery = data.dir.file("DATA401.R01");
    bool kept() const { return std::filesystem::exists(recovery); }
    InterruptedTest load() const {
        return LoadInterruptedTest(data.state, recovery, ReadRecoverySeal(data.state));
    }
};

TEST(ClientSession, TheTestIsKeptFromItsStartToItsStoredAnswers) {
    TestAtTheScreen t;
    ClientSession s(t.data.state, ClientSession::Kind::NewClient);
    enter(s, "Ana");
    s.setLanguage("Spanish");
    s.beginTest();
    s.settleTest();
    EXPECT_EQ(s.recoveryFile(), t.recovery);
    EXPECT_EQ(t.load().item, 1);
    EXPECT_EQ(t.load().record, s.record());

    // A failed save does not stop the client; the next answer writes it again.
    t.data.fs.fail(FakeFileSystem::Op::CreateUnique, ENOSPC, 1);
    s.keepTest(3, answersUpTo(2));
    s.settleTest();
    EXPECT_FALSE(s.testKept());
    s.keepTest(4, answersUpTo(3));
    s.settleTest();
    EXPECT_TRUE(s.testKept());
    const InterruptedTest kept = t.load();
    EXPECT_EQ(kept.item, 4);
    EXPECT_EQ(kept.language, "Spanish");
    EXPECT_EQ(kept.itemAnswer, answersUpTo(3));

    // The last answer: stored when the disk takes it, the file then removed.
    s.keepTest(kItems + 1, answersUpTo(kItems));
    s.settleTest();
    t.data.fs.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
    try {
        s.finishTest(answersUpTo(kItems));
        ADD_FAILURE() << "stored on a full disk";
    } catch (const FileError& e) {
        const std::string message = s.unstoredTestMessage(e);
        EXPECT_NE(message.find("They are kept in " + t.recovery), std::string::npos) << message;
    }
    EXPECT_TRUE(t.kept());
    EXPECT_TRUE(t.load().complete()) << "the finished test waits for the next start";
    EXPECT_FALSE(s.committed());
    EXPECT_EQ(t.data.state.ClientCount, 1);

    s.finishTest(answersUpTo(kItems));
    EXPECT_TRUE(s.committed());
    EXPECT_FALSE(t.kept());
    EXPECT_EQ(t.data.state.ClientCount, 2);
    EXPECT_EQ(t.data.onFile(2).get(Field::Answers), AnswersFromItemAnswer(answersUpTo(kItems)));
    EXPECT_EQ(trimBlanks(t.data.onFile(2).view(Field::Name)), "Ana");
}

// Saving goes on off the caller's thread: while the disk holds a save up, answer after answer
// is handed over without waiting, the newest replacing the one waiting; the file ends with
// the newest, and nothing is written once the test has ended.
TEST(ClientSession, TheCallerNeverWaitsForTheDiskAndNoLateSaveOutlivesTheEnd) {
    for (const bool aborted : {false, true}) {
        TestAtTheScreen t;
        ClientSession s(t.data.state, ClientSession::Kind::NewClient);
        enter(s, "Ana");
        s.beginTest();
        s.settleTest();
        // The disk holds every sync until the test lets it go (or gives up waiting, which
        // only a caller that waited for the disk would need).
        std::atomic<bool> release{false}, gaveUp{false};
        std::atomic<int> held{0};
        t.data.fs.before(FakeFileSystem::Op::Sync, [&] {
            ++held;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!release && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            gaveUp = gaveUp || !release;
        });
        t.data.fs.clearLog();
        s.keepTest(2, answersUpTo(1));
        while (held == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int item = 3; item <= 41; ++item)
            s.keepTest(item, answersUpTo(item - 1));
        release = true;
        EXPECT_FALSE(gaveUp) << "an answer waited for the disk";
        if (aborted) {
            s.abortTest();
            EXPECT_FALSE(t.kept());
        } else {
            s.settleTest();
            EXPECT_EQ(t.load().item, 41) << "the newest state is the one kept";
            EXPECT_EQ(t.data.fs.calls(FakeFileSystem::Op::Sync), 2)
                << "the one under way, then the newest: those between were replaced waiting";
            s.finishTest(answersUpTo(kItems));
            EXPECT_FALSE(t.kept());
        }
        // Handed over after the end: nothing is written.
        s.keepTest(50, answersUpTo(49));
        s.settleTest();
        EXPECT_FALSE(t.kept()) << (aborted ? "aborted" : "finished");
    }
}

TEST(ClientSession, AnAbortedTestLeavesNoFileAndNoClient) {
    TestAtTheScreen t;
    {
        ClientSession s(t.data.state, ClientSession::Kind::NewClient);
        enter(s, "Ana");
        s.beginTest();
        s.keepTest(10, answersUpTo(9));
        s.abortTest();
    }
    EXPECT_FALSE(t.kept());
    EXPECT_EQ(t.data.state.ClientRecords[2], ClientRecord());
    EXPECT_EQ(t.data.file(), t.data.table());
}

TEST(ClientSession, AResumedTestGoesOnInItsOwnFile) {
    TestAtTheScreen t;
    InterruptedTest test;
    test.record = sampleClient("Resumed");
    test.language = "Spanish";
    test.item = 60;
    test.itemAnswer = answersUpTo(59);
    const std::string file = t.data.dir.file("DATA401.R07");
    const RecoverySeal seal = MakeRecoverySeal(t.data.state);
    SaveInterruptedTest(t.data.fs, file, test, seal);
    {
        ClientSession s(t.data.state, test, file);
        EXPECT_EQ(s.slot(), 2);
        EXPECT_EQ(s.language(), "Spanish");
        EXPECT_EQ(s.record(), test.record);
        s.beginTest();
        EXPECT_FALSE(t.kept()) << "no new file";
        s.keepTest(61, answersUpTo(60));
    }
    // Not finished: the client goes, its file stays for the next start, holding its last
    // answer.
    EXPECT_EQ(LoadInterruptedTest(t.data.state, file, seal).item, 61);
    EXPECT_EQ(t.data.state.ClientRecords[2], ClientRecord());
    EXPECT_EQ(t.data.state.ClientCount, 1);
}

// ---- What start-up makes of a recovery file ----

TEST(RecoveryOffer, EachFileIsToldRemovedOrOffered) {
    ClientsOnFile data(clients(1));
    test::installShippedBank(data.state.paths.programDir());
    const RecoverySeal seal = MakeRecoverySeal(data.state);
    InterruptedTest ended;
    ended.record = sampleClient("Done");
    ended.language = "English";
    ended.item = kItems + 1;
    ended.itemAnswer = answersUpTo(kItems);
    ClientRecord stored = ended.record;
    stored.set(Field::Answers, AnswersFromItemAnswer(ended.itemAnswer));
    InterruptedTest halfway = ended;
    halfway.item = 30;
    InterruptedTest french = halfway;
    french.language = "French";

    data.dir.write("DATA401.R01", "QVOJ interrupted test 2\nlocation ");
    data.dir.write("DATA401.R02", EncodeInterruptedTest(halfway, seal));
    data.dir.write("data401.r03", EncodeInterruptedTest(ended, seal));
    std::filesystem::create_directory(data.dir.file("DATA401.R04"));
    data.dir.write("DATA401.R05", EncodeInterruptedTest(french, seal));
    using K = RecoveryFinding::Kind;
    auto examine = [&] { return ExamineRecoveryFiles(data.state, FindRecoveryFiles(data.state)); };
    std::vector<RecoveryFinding> found = examine();
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].kind, K::Unusable);
    EXPECT_EQ(found[1].kind, K::Offer);
    EXPECT_EQ(found[1].test.item, 30);
    EXPECT_EQ(found[1].message, DescribeInterruptedTest(halfway));
    EXPECT_EQ(found[2].kind, K::Offer);
    EXPECT_EQ(found[2].path, data.dir.file("data401.r03"));
    EXPECT_EQ(found[3].kind, K::Unusable);
    EXPECT_EQ(found[4].kind, K::Unusable);
    EXPECT_NE(found[4].message.find("\"French\" is not one of the question bank's"),
              std::string::npos)
        << found[4].message;

    data.state.ClientRecords[2] = stored;
    data.state.ClientCount = 2;
    EXPECT_EQ(examine()[2].kind, K::AlreadyStored);

    // Without this installation's key, nothing it sealed is taken; nothing is made either.
    std::filesystem::remove(data.state.paths.privateDir() + "/" + kRecoveryKeyName);
    found = examine();
    EXPECT_EQ(found[1].kind, K::Unusable);
    EXPECT_NE(found[1].message.find("another user account or on another computer"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data.state.paths.privateDir() + "/" + kRecoveryKeyName));
}

// Two disks made alike (the same client file, the same inode), one program: a test under way
// on disk A, its recovery file copied whole to disk B. B's start refuses it and stores
// nothing; A's own start offers it.
TEST(RecoveryOffer, ATestCopiedToAnotherDiskMadeAlikeIsRefusedThere) {
    test::TempDir program;
    test::installShippedBank(program.path());
    ClientsOnFile diskA(clients(2)), diskB(clients(2));
    for (ClientsOnFile* disk : {&diskA, &diskB}) {
        disk->fs.giveEveryFileOneIdentity();
        disk->state.paths = ProgramPaths(program.path());
        disk->state.QuestionDbPath = disk->state.paths.questionDbPath();
    }
    {
        ClientSession s(diskB.state, ClientSession::Kind::NewClient);
        enter(s, "Ben");
        s.beginTest(); // disk B has had a test of its own: it has its id
        s.abortTest();
    }
    {
        ClientSession s(diskA.state, ClientSession::Kind::NewClient);
        enter(s, "Ana");
        s.beginTest();
        s.keepTest(kItems + 1, answersUpTo(kItems));
        s.settleTest();
        diskB.dir.write("DATA401.R01", diskA.dir.read("DATA401.R01"));
    } // the program stops here: A's file stays

    const std::vector<RecoveryFinding> onB =
        ExamineRecoveryFiles(diskB.state, FindRecoveryFiles(diskB.state));
    ASSERT_EQ(onB.size(), 1u);
    EXPECT_EQ(onB[0].kind, RecoveryFinding::Kind::Unusable);
    EXPECT_NE(onB[0].message.find("belongs to another data location"), std::string::npos)
        << onB[0].message;
    EXPECT_EQ(diskB.state.ClientCount, 2);

    const std::vector<RecoveryFinding> onA =
        ExamineRecoveryFiles(diskA.state, FindRecoveryFiles(diskA.state));
    ASSERT_EQ(onA.size(), 1u);
    EXPECT_EQ(onA[0].kind, RecoveryFinding::Kind::Offer);
}

// An encrypted location: the test is kept encrypted beside its client file, the location
// needing no id file of its own; at the next start, the location unlocked anew, it is offered
// and resumed, and a plain or a damaged file found beside it is listed with the others.
TEST(RecoveryOffer, AnEncryptedLocationsTestIsKeptEncryptedAndResumed) {
    ClientsOnFile data(clients(1));
    test::installShippedBank(data.state.paths.programDir());
    ConvertOpenLocation(data.state,
                        LocationKey::create(test::kTestPassphrase, test::kQuickKeyDerivation).key);
    ASSERT_TRUE(data.state.encrypted());
    {
        ClientSession s(data.state, ClientSession::Kind::NewClient);
        enter(s, "Ana Cifrada");
        s.setLanguage("Spanish");
        s.beginTest();
        s.keepTest(31, answersUpTo(30));
        s.settleTest();
        ASSERT_TRUE(s.testKept());
    } // the program stops here: the file stays
    const std::string kept = data.dir.read("DATA401.R01");
    EXPECT_TRUE(LooksEncrypted(kept));
    EXPECT_EQ(kept.find("Cifrada"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data.dir.file(kLocationIdName)));

    // Beside it: the same test sealed for this location but not encrypted, and a damaged copy.
    RecoverySeal plainSeal = ReadRecoverySeal(data.state);
    plainSeal.locationKey.reset();
    InterruptedTest plain;
    plain.record = sampleClient("Plain");
    plain.language = "Spanish";
    plain.item = 31;
    plain.itemAnswer = answersUpTo(30);
    data.dir.write("DATA401.R02", EncodeInterruptedTest(plain, plainSeal));
    std::string damaged = kept;
    damaged[kept.size() / 2] ^= 1;
    data.dir.write("DATA401.R03", damaged);

    const std::string clientFile = data.state.ClientFilePath;
    data.state.locationKey = std::make_shared<LocationKey>(LocationKey::unlock(
        data.dir.read(kEncryptedClientFileName), test::kTestPassphrase, clientFile, {}));
    LoadClientFile(data.state);
    const std::vector<RecoveryFinding> found =
        ExamineRecoveryFiles(data.state, FindRecoveryFiles(data.state));
    ASSERT_EQ(found.size(), 3u);
    using K = RecoveryFinding::Kind;
    ASSERT_EQ(found[0].kind, K::Offer);
    EXPECT_EQ(found[0].test.item, 31);
    EXPECT_EQ(trimBlanks(found[0].test.record.view(Field::Name)), "Ana Cifrada");
    EXPECT_EQ(found[1].kind, K::Unusable);
    EXPECT_EQ(found[2].kind, K::Unusable);
    const std::string told = UnusableRecoveryFilesMessage(found);
    EXPECT_NE(told.find(data.dir.file("DATA401.R02") + ": it is not encrypted"), std::string::npos)
        << told;
    EXPECT_NE(told.find(data.dir.file("DATA401.R03") + ": it was changed"), std::string::npos)
        << told;

    {
        ClientSession s(data.state, found[0].test, found[0].path);
        s.beginTest();
        s.keepTest(kItems + 1, answersUpTo(kItems));
        s.settleTest();
        EXPECT_TRUE(LooksEncrypted(data.dir.read("DATA401.R01")));
        s.finishTest(answersUpTo(kItems));
        EXPECT_TRUE(s.committed());
    }
    EXPECT_FALSE(std::filesystem::exists(found[0].path));
    EXPECT_EQ(data.state.ClientCount, 2);
    EXPECT_EQ(trimBlanks(data.state.ClientRecords[2].view(Field::Name)), "Ana Cifrada");
    EXPECT_EQ(
        data.state.locationKey->openClientFile(data.dir.read(kEncryptedClientFileName), clientFile),
        data.table());
    EXPECT_FALSE(std::filesystem::exists(data.dir.file(kLocationIdName)));
}

// However many files cannot be used, one message tells them, and stays readable.
TEST(RecoveryOffer, TheFilesThatCannotBeUsedAreToldInOneMessage) {
    EXPECT_EQ(UnusableRecoveryFilesMessage({}), "");
    std::vector<RecoveryFinding> findings;
    for (int n = 1; n <= 99; ++n)
        findings.push_back(
            {n == 50 ? RecoveryFinding::Kind::Offer : RecoveryFinding::Kind::Unusable,
             "/d/DATA401.R" + std::string(n < 10 ? "0" : "") + std::to_string(n),
             "it is damaged",
             {}});
    const std::string text = UnusableRecoveryFilesMessage(findings);
    EXPECT_TRUE(text.starts_with("98 recovery files of interrupted on-screen tests cannot be used"))
        << text;
    EXPECT_NE(text.find("/d/DATA401.R01: it is damaged.\n"), std::string::npos);
    EXPECT_NE(text.find("/d/DATA401.R10: it is damaged.\n... and 88 more."), std::string::npos)
        << text;
    EXPECT_EQ(text.find("DATA401.R11"), std::string::npos);
    EXPECT_LT(text.size(), 1000u);
    findings.resize(1);
    EXPECT_TRUE(UnusableRecoveryFilesMessage(findings).starts_with(
        "A recovery file of an interrupted on-screen test cannot be used:\n\n/d/DATA401.R01: it "
        "is damaged.\n\nIt is left as it is"));
}

TEST(RecoveryOffer, TheSupervisorsAnswerAndTheSecretCodeDecide) {
    InterruptedTest halfway;
    halfway.item = 30;
    InterruptedTest ended;
    ended.item = kItems + 1;
    const struct {
        const InterruptedTest* test;
        OfferAnswer answer;
        bool code;
        OfferAction action;
    } cases[] = {
        {&halfway, OfferAnswer::Later, false, OfferAction::Leave},
        {&halfway, OfferAnswer::Discard, false, OfferAction::Leave},
        {&halfway, OfferAnswer::Discard, true, OfferAction::Remove},
        {&halfway, OfferAnswer::Resume, false, OfferAction::Leave},
        {&halfway, OfferAnswer::Resume, true, OfferAction::Resume},
        {&ended, OfferAnswer::Resume, true, OfferAction::StoreAnswers},
        {&ended, OfferAnswer::Discard, true, OfferAction::Remove},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideOffer(*c.test, c.answer, c.code), c.action)
            << int(c.answer) << " " << c.code << " " << c.test->item;
    EXPECT_FALSE(OfferNeedsSecretCode(OfferAnswer::Later));
    EXPECT_TRUE(OfferNeedsSecretCode(OfferAnswer::Discard));
    EXPECT_TRUE(OfferNeedsSecretCode(OfferAnswer::Resume));
}

} // namespace
} // namespace qvoj
