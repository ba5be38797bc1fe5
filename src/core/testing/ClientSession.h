#pragma once
// The client being entered or edited, from the menu choice that starts it to the end of its
// last screen. Every screen that works on a client is handed its session and works on the slot
// the session was opened with, whatever happens to CurrentClient meanwhile.
//
// A new client lives in memory, in slot ClientCount + 1, until its answers are stored (the
// commit). A session that ends without them gives the client up by itself: its own slot is
// cleared, and only while that slot is still beyond the clients on file (a data disk opened
// again meanwhile reloads the table, and may have put a client of the disk there). An edited
// client is written screen by screen as each is accepted, so giving it up leaves it alone.
//
// The question bank is read once for the client, when first needed, and handed on to each
// screen that needs it. While the client takes the test on screen, the test is kept in a
// recovery file (InterruptedTest.h) from its start to its stored answers, saved off the
// screen's thread (BackgroundSave.h) so that a slow disk never holds the client up.
#include "core/base/BackgroundSave.h"
#include "core/clients/AnswerSave.h"
#include "core/testing/EntrySequence.h"
#include "core/testing/InterruptedTest.h"
#include "core/testing/Presentation.h"
#include "core/testing/TestSpec.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

class FileError;
class SettingsFile;

// Why "Add New Client" cannot start now, or nothing: there must be an open client file with
// room for one more client, and a Secret Code that can be verified, since a finished test ends
// behind it (the message then says how to set one).
std::optional<std::string> NewClientRefusal(const ProgramState& state,
                                            const SettingsFile& settings);

class ClientSession {
public:
    enum class Kind { NewClient, Edit };

    // A new client, to be entered in slot ClientCount + 1 (nothing is changed until the client
    // information is accepted): throws ClientFileRefused when the file is full. An edit of the
    // client in slot CurrentClient: throws ClientFileRefused (EditRefusal's message) when it is
    // not a client on file.
    ClientSession(ProgramState& state, Kind kind);
    // An interrupted test taken up again: its client is put back as the client being entered
    // (throws ClientFileRefused when the file is full), and its recovery file goes on being
    // used.
    ClientSession(ProgramState& state, const InterruptedTest& test, std::string recoveryFile);
    // Gives the client up unless it was stored; the recovery file is first left holding the
    // last state handed over.
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    ProgramState& state() const { return state_; }
    Kind kind() const { return kind_; }
    bool isNew() const { return kind_ == Kind::NewClient; }
    bool editing() const { return kind_ == Kind::Edit; }
    // The client's slot: where it was opened, or where its commit put it.
    int slot() const { return slot_; }
    const ClientRecord& record() const;
    // A new client's answers are stored: it is on file and counted.
    bool committed() const { return committed_; }

    // The question bank for an entry method: nothing when it can serve the method (what the
    // method needs is read, and kept), else the message that says why not, naming the bank.
    std::optional<std::string> bankRefusal(EntryMethod method);
    // The bank's language tables, in its order; the answer sheet's formats; the items of the
    // test's language. Each is read once, on first use. Throw QuestionBankError.
    const std::vector<std::string>& languages();
    const std::vector<AnswerType>& answerFormats();
    const std::vector<PresentedItem>& presentedItems();
    // The language the test is taken in ("English" until one is chosen).
    const std::string& language() const { return language_; }
    void setLanguage(std::string language);

    // The client as it stands now, for a screen that collects answers to store them on.
    AnswerTarget answerTarget() const { return AnswerTarget(state_, slot_, isNew()); }
    // Stores `answers` on `target` (SaveAnswers): a new client is committed (and is the
    // current client), a client on file written in place. FileError, ClientFileRefused as
    // SaveAnswers, with nothing stored; FileNotDurable: stored and committed all the same.
    void storeAnswers(const AnswerTarget& target, std::string_view answers);
    // The answers this session stores are a verification's: the activity log records the
    // answers they change as the items it corrected.
    void markVerification() { verification_ = true; }

    // The on-screen test. The test taken up again, if this is one.
    const std::optional<InterruptedTest>& resumed() const { return resumed_; }
    // The test starts: a new test gets a recovery file of its own (none when there is no data
    // location, every name is taken, or the seal cannot be made: the test then runs without
    // one), sealed for this installation and location (RecoverySeal.h, made here the first
    // time), and the client as entered is handed over to be kept in it before the first answer.
    void beginTest();
    // After each answer: the test as it stands (`resumeItem`, the item it would go on at) is
    // handed over to replace the recovery file's content, off the caller's thread, in place
    // of a state still waiting to be saved. Returns at once. A save that fails does not stop
    // the client: the next answer's save tries again.
    void keepTest(int resumeItem, const ItemAnswerArray& answers);
    // Waits until the recovery file holds the test as last handed over (or its save failed).
    void settleTest();
    // The recovery file holds the test as it stood at the last save that ended.
    bool testKept() const;
    const std::string& recoveryFile() const { return recoveryFile_; }
    // The last answer was given: the saving of the recovery file finished and stopped (so no
    // late save brings the file back), the answers stored (storeAnswers), then the file
    // removed. When they cannot be stored (FileError, ClientFileRefused) the file stays, for
    // the next start to offer them; FileNotDurable: stored, and the file stays until a later
    // start finds the client on file.
    void finishTest(const ItemAnswerArray& answers);
    // What the supervisor is told when the answers of a finished test could not be stored:
    // why, and whether they are kept for the next start.
    std::string unstoredTestMessage(const std::exception& e) const;
    // The abort key: a state waiting to be saved is dropped, the save under way finished, and
    // the recovery file removed (the client is then given up with the session).
    void abortTest();

    // The one rule for giving a client up, which the session's end runs by itself: a new
    // client that was not stored has its slot cleared while the slot is still beyond
    // ClientCount, and stops being the current client (client 1 is, as the table's first).
    // A client stored, and an edited client, are left as they are.
    void abandon();

private:
    void removeRecoveryFile();
    // The activity log's lines for answers just stored on `target`.
    void recordStored(const AnswerTarget& target) const;

    ProgramState& state_;
    Kind kind_;
    int slot_;
    bool committed_ = false;
    bool verification_ = false;

    std::optional<std::vector<std::string>> languages_;
    std::optional<std::vector<AnswerType>> formats_;
    std::optional<std::vector<PresentedItem>> items_;
    std::string itemsLanguage_;
    std::string language_ = "English";

    std::optional<InterruptedTest> resumed_;
    std::optional<AnswerTarget> testTarget_;
    std::string recoveryFile_;
    std::optional<RecoverySeal> seal_;
    // The last member: it is stopped first, while what it saves for is still there.
    BackgroundSave saver_;
};

} // namespace qvoj
