// Keyed answers reach the file for the client the screen opened with, or not at all.
#include "core/clients/AnswerSave.h"

#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "support/ClientsOnFile.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

using test::ClientsOnFile;
using test::FakeFileSystem;
using test::fileHolding;
using test::sampleClient;

// 149 characters in three runs (97 of '2', 33 of '4', 19 of '1'), so an answer string that is
// stored shifted, cut short or from another save does not compare equal.
const std::string kKeyed = std::string(97, '2') + std::string(33, '4') + std::string(19, '1');

// A new client as the client and court screens leave one: in slot ClientCount + 1, not on file.
void startNewClient(ProgramState& state, const std::string& name) {
    // StartNewClient puts the new record in slot ClientCount + 1 and makes it current. Name, Age,
    // ID and DOB are then copied from a sample, so the record differs from every one on file.
    StartNewClient(state, "02/03/2024");
    ClientRecord& r = state.current();
    const ClientRecord filled = sampleClient(name);
    for (Field f : {Field::Name, Field::Age, Field::ID, Field::DOB})
        r.set(f, filled.get(f));
}

TEST(SaveAnswers, ANewClientIsCommittedWithItsAnswers) {
    ClientsOnFile f({sampleClient("Ann")});
    startNewClient(f.state, "Bob");
    // The target is built before the save and holds the slot and the record. SaveAnswers stores
    // target.record() with the answers set, so the expected record below is built from it.
    const AnswerTarget target(f.state, f.state.CurrentClient, true);
    SaveAnswers(f.state, target, kKeyed);
    // The commit counts the client: count and current both move to 2, and the same record is found
    // in slot 2 of the file and of the table.
    EXPECT_EQ(f.state.ClientCount, 2);
    EXPECT_EQ(f.state.CurrentClient, 2);
    ClientRecord expected = target.record();
    expected.set(Field::Answers, kKeyed);
    EXPECT_EQ(f.onFile(2), expected);
    EXPECT_EQ(f.state.ClientRecords[2], expected);
}

TEST(SaveAnswers, AClientOnFileIsRewrittenInPlace) {
    ClientsOnFile f({sampleClient("Ann"), sampleClient("Bob"), sampleClient("Cy")});
    f.state.CurrentClient = 2;
    const AnswerTarget target(f.state, f.state.CurrentClient, false);
    const std::string before = f.file();
    SaveAnswers(f.state, target, kKeyed);
    EXPECT_EQ(f.state.ClientCount, 3);
    ClientRecord expected = sampleClient("Bob");
    expected.set(Field::Answers, kKeyed);
    // Records are 233 bytes, so slot 2 is bytes 233 to 465. Only those change; slots 1 and 3 keep
    // their bytes exactly.
    EXPECT_EQ(f.file(), before.substr(0, 233) + std::string(expected.bytes()) + before.substr(466));
}

TEST(SaveAnswers, AFailedWriteLeavesMemoryAndFileAsTheyWere) {
    for (bool newClient : {true, false}) {
        SCOPED_TRACE(newClient ? "new client" : "client on file");
        ClientsOnFile f({sampleClient("Ann")});
        if (newClient)
            startNewClient(f.state, "Bob");
        const AnswerTarget target(f.state, f.state.CurrentClient, newClient);
        const ClientTable table = f.state.ClientRecords;
        const std::string before = f.file();
        // One Write fails with ENOSPC. For a new client the count stays 1 while the current slot
        // stays the new one, 2, so the same target can be saved again right after.
        f.fs.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
        EXPECT_THROW(SaveAnswers(f.state, target, kKeyed), FileError);
        EXPECT_EQ(f.state.ClientRecords, table);
        EXPECT_EQ(f.state.ClientCount, 1);
        EXPECT_EQ(f.state.CurrentClient, target.slot());
        EXPECT_EQ(f.file(), before);
        // Tried again, it is saved.
        SaveAnswers(f.state, target, kKeyed);
        EXPECT_EQ(f.onFile(target.slot()).get(Field::Answers), kKeyed);
    }
}

TEST(SaveAnswers, ASaveTheDiskDidNotConfirmIsStoredAllTheSame) {
    ClientsOnFile f;
    startNewClient(f.state, "Ann");
    const AnswerTarget target(f.state, f.state.CurrentClient, true);
    // The folder sync after the rename fails. FileNotDurable is thrown, yet the file holding the
    // answers is already in place, so the client is counted (count 1) and its answers read back
    // from slot 1.
    f.fs.fail(FakeFileSystem::Op::SyncFolder, EIO, 1);
    EXPECT_THROW(SaveAnswers(f.state, target, kKeyed), FileNotDurable);
    EXPECT_EQ(f.state.ClientCount, 1);
    EXPECT_EQ(f.onFile(1).get(Field::Answers), kKeyed);
}

TEST(SaveAnswers, AfterAnotherDiskWasOpenedTheAnswersGoToTheirClientOrNowhere) {
    // The client on file: its slot now holds another client.
    {
        ClientsOnFile f({sampleClient("Ann"), sampleClient("Bob")});
        f.state.CurrentClient = 2;
        const AnswerTarget target(f.state, f.state.CurrentClient, false);
        // Another disk's file is put under the same name and loaded. Slot 2 now holds Zed, so the
        // save for Bob must be refused, with the slot named, and the file left as it was.
        f.dir.write(kClientFileName, fileHolding({sampleClient("Ann"), sampleClient("Zed")}));
        LoadClientFile(f.state);
        const std::string before = f.file();
        try {
            SaveAnswers(f.state, target, kKeyed);
            ADD_FAILURE() << "saved over another client";
        } catch (const ClientFileRefused& e) {
            EXPECT_NE(std::string(e.what()).find("does not hold this client as client 2"),
                      std::string::npos);
        }
        EXPECT_EQ(f.file(), before);

        // The same disk again: saved.
        f.dir.write(kClientFileName, fileHolding({sampleClient("Ann"), sampleClient("Bob")}));
        LoadClientFile(f.state);
        // Loading makes client 1 current; a save that succeeds moves current back to the target's
        // slot.
        EXPECT_EQ(f.state.CurrentClient, 1);
        SaveAnswers(f.state, target, kKeyed);
        EXPECT_EQ(f.state.CurrentClient, 2);
        EXPECT_EQ(f.onFile(2).get(Field::Answers), kKeyed);
    }
    // A new client: it goes after the clients of the disk now open, or is refused when that
    // disk is full.
    {
        ClientsOnFile f({sampleClient("Ann")});
        startNewClient(f.state, "New");
        const AnswerTarget target(f.state, f.state.CurrentClient, true);
        f.dir.write(kClientFileName, fileHolding({sampleClient("Ann"), sampleClient("Bob")}));
        LoadClientFile(f.state);
        // The target's slot was 2 when it was taken, but the disk now open holds two clients, so
        // the new client is appended as client 3 instead.
        SaveAnswers(f.state, target, kKeyed);
        EXPECT_EQ(f.state.ClientCount, 3);
        EXPECT_EQ(f.state.CurrentClient, 3);
        EXPECT_EQ(f.onFile(3).get(Field::Name), target.record().get(Field::Name));

        // kMaxClients records fill the disk, so there is no slot for the new client. The save is
        // refused and the file stays byte for byte as written.
        const std::string full = fileHolding(
            std::vector<ClientRecord>(static_cast<std::size_t>(kMaxClients), sampleClient("Full")));
        f.dir.write(kClientFileName, full);
        LoadClientFile(f.state);
        EXPECT_THROW(SaveAnswers(f.state, target, kKeyed), ClientFileRefused);
        EXPECT_EQ(f.file(), full);
    }
}

} // namespace
} // namespace qvoj
