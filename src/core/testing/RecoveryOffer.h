#pragma once
// At start-up, what becomes of each recovery file an interrupted test left behind
// (InterruptedTest.h): a file that cannot be read is told and left, a test already on file
// only loses its file, and any other is offered to the supervisor, who resumes it (or stores
// its answers, when it had ended), discards it, or leaves it for the next start. Resuming and
// discarding are supervisor work: both wait for the Secret Code.
#include "core/testing/InterruptedTest.h"

#include <string>

namespace qvoj {

struct RecoveryFinding {
    enum class Kind {
        Unreadable,    // the file cannot be read: `message` says why; it is left as it is
        Damaged,       // it is not an interrupted test: `message` says why; left as it is
        AlreadyStored, // the program stopped after storing the answers: the file is removed
        Offer,         // `message` asks the supervisor what becomes of `test`
    };
    Kind kind;
    std::string message;
    InterruptedTest test;
};

// Reads the recovery file at `path` and says what it is.
RecoveryFinding ExamineRecoveryFile(const ProgramState& state, const std::string& path);

// The supervisor's answer to the offer: Yes, No or Cancel.
enum class OfferAnswer { Resume, Discard, Later };
enum class OfferAction {
    Leave,        // the file stays for the next start
    Remove,       // the test is discarded
    StoreAnswers, // a test that had ended: its answers are stored as a new client
    Resume,       // the client takes the test again at the item it stopped at
};

// Whether the Secret Code is asked before the answer is carried out.
bool OfferNeedsSecretCode(OfferAnswer answer);
// What the answer makes of the test; `codeGiven` is whether the Secret Code, when it was
// asked, was entered.
OfferAction DecideOffer(const InterruptedTest& test, OfferAnswer answer, bool codeGiven);

// The message after a finished test's answers were stored as client `slot`.
std::string StoredTestMessage(int slot);

} // namespace qvoj
