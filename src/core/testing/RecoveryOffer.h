#pragma once
// At start-up, what becomes of each recovery file an interrupted test left behind
// (InterruptedTest.h): the files that cannot be used are told in one message that lists them,
// and left; a test already on file only loses its file; any other is offered to the
// supervisor, who resumes it (or stores its answers, when it had ended), discards it, or
// leaves it for the next start. Resuming and discarding are supervisor work: both wait for
// the Secret Code.
#include "core/testing/InterruptedTest.h"

#include <string>
#include <vector>

namespace qvoj {

struct RecoveryFinding {
    enum class Kind {
        Unusable,      // cannot be read, or is not a test this program takes back: `message`
                       // says why in a few words; it is left as it is
        AlreadyStored, // the program stopped after storing the answers: the file is removed
        Offer,         // `message` asks the supervisor what becomes of `test`
    };
    Kind kind;
    std::string path;
    std::string message;
    InterruptedTest test;
};

// Reads the recovery files at `paths` (FindRecoveryFiles) and says what each is. The seal and
// the question bank's languages are read once, and only what is there is used: nothing is
// made or written.
std::vector<RecoveryFinding> ExamineRecoveryFiles(const ProgramState& state,
                                                  const std::vector<std::string>& paths);

// The one message that lists the files that cannot be used (the first ten, and how many
// more), or "" when there are none.
std::string UnusableRecoveryFilesMessage(const std::vector<RecoveryFinding>& findings);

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
