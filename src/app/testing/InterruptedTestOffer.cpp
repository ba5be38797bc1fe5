#include "app/testing/InterruptedTestOffer.h"

#include "app/shell/Module1.h"
#include "app/shell/Password.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/Screens.h"
#include "app/shell/TextBridge.h"
#include "core/base/FileSystem.h"
#include "core/base/SafeWrite.h"
#include "core/shell/ProgramState.h"
#include "core/shell/SecretCode.h"
#include "core/testing/ClientSession.h"
#include "core/testing/RecoveryOffer.h"

#include <utility>

namespace qvoj {

namespace {

void removeFile(Prompts& prompts, ProgramState& state, const std::string& path) {
    try {
        EraseFile(*state.files, path); // it holds the client's name
    } catch (const FileError& e) {
        reportFailure(prompts, e);
    }
}

// The test's client as the client being entered again: its answers stored when the test had
// ended, otherwise the test resumed at its item.
void take(const ProgramServices& s, QWidget* menu, const InterruptedTest& test,
          const std::string& path) {
    Prompts& prompts = *s.prompts;
    try {
        ClientSession client(*s.state, test, path);
        if (!test.complete()) {
            // As after every test a client completes: the menu only behind the Secret Code.
            if (s.screens->open(ScreenId::PresentQA, menu, &client).proceeded())
                while (AskFinishedTestCode(prompts, *s.settings, menu, &s.state->log()) ==
                       StepEnd::Cancel) {
                }
            return;
        }
        client.finishTest(test.itemAnswer);
        prompts.message(Prompts::Icon::Information, kProgramTitle,
                        toQString(StoredTestMessage(client.slot())), QMessageBox::Ok);
    } catch (const std::exception& e) {
        // Not stored (or, FileNotDurable, stored without the disk's word): the file stays for
        // a later start, which stores the answers or finds them on file.
        reportFailure(prompts, e);
    }
}

// One recovery file that may be used: true when the client list may have changed.
bool offer(const ProgramServices& s, QWidget* menu, const RecoveryFinding& found,
           bool& toldLocked) {
    ProgramState& state = *s.state;
    Prompts& prompts = *s.prompts;
    switch (found.kind) {
    case RecoveryFinding::Kind::Unusable:
        return false; // told with the others, in one box
    case RecoveryFinding::Kind::AlreadyStored:
        // The program stopped between storing the answers and removing the file.
        removeFile(prompts, state, found.path);
        return false;
    case RecoveryFinding::Kind::Offer:
        break;
    }
    // Whatever the supervisor would choose waits for the Secret Code: without one that can be
    // verified nothing is started, and the tests wait for a later start.
    if (const std::optional<std::string> locked = SecretCodeLocked(*s.settings)) {
        if (!std::exchange(toldLocked, true))
            prompts.message(Prompts::Icon::Critical, QStringLiteral("Secret Code"),
                            toQString(*locked), QMessageBox::Ok);
        return false;
    }
    const QMessageBox::StandardButton button =
        prompts.message(Prompts::Icon::Question, kProgramTitle, toQString(found.message),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    const OfferAnswer answer = button == QMessageBox::Yes  ? OfferAnswer::Resume
                               : button == QMessageBox::No ? OfferAnswer::Discard
                                                           : OfferAnswer::Later;
    const bool code =
        OfferNeedsSecretCode(answer) && AskSecretCode(prompts, *s.settings, menu, &state.log());
    switch (DecideOffer(found.test, answer, code)) {
    case OfferAction::Leave:
        return false;
    case OfferAction::Remove:
        removeFile(prompts, state, found.path);
        return false;
    case OfferAction::StoreAnswers:
    case OfferAction::Resume:
        take(s, menu, found.test, found.path);
        return true;
    }
    return false;
}

} // namespace

bool OfferInterruptedTests(const ProgramServices& services, QWidget* menu) {
    std::vector<std::string> files;
    try {
        files = FindRecoveryFiles(*services.state);
    } catch (const FileError& e) {
        reportFailure(*services.prompts, e);
        return false;
    }
    if (files.empty())
        return false;
    const std::vector<RecoveryFinding> findings = ExamineRecoveryFiles(*services.state, files);
    // However many files cannot be used, the supervisor is told once, in one box.
    if (const std::string unusable = UnusableRecoveryFilesMessage(findings); !unusable.empty())
        services.prompts->message(Prompts::Icon::Warning, kProgramTitle, toQString(unusable),
                                  QMessageBox::Ok);
    bool changed = false;
    bool toldLocked = false;
    for (const RecoveryFinding& found : findings)
        changed = offer(services, menu, found, toldLocked) || changed;
    return changed;
}

} // namespace qvoj
