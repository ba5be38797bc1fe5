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

namespace qvoj {

namespace {

void removeFile(Prompts& prompts, ProgramState& state, const std::string& path) {
    try {
        state.files->removeFile(path);
    } catch (const FileError& e) {
        reportFailure(prompts, e);
    }
}

OfferAnswer answerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return OfferAnswer::Resume;
    case QMessageBox::No:
        return OfferAnswer::Discard;
    default:
        return OfferAnswer::Later;
    }
}

class Offers {
public:
    Offers(const ProgramServices& services, QWidget* menu) : s_(services), menu_(menu) {}

    // One recovery file: true when the client list may have changed.
    bool offer(const std::string& path) {
        ProgramState& state = *s_.state;
        Prompts& prompts = *s_.prompts;
        const RecoveryFinding found = ExamineRecoveryFile(state, path);
        switch (found.kind) {
        case RecoveryFinding::Kind::Unreadable:
            prompts.message(Prompts::Icon::Critical, kProgramTitle, toQString(found.message),
                            QMessageBox::Ok);
            return false;
        case RecoveryFinding::Kind::Damaged:
            prompts.message(Prompts::Icon::Warning, kProgramTitle, toQString(found.message),
                            QMessageBox::Ok);
            return false;
        case RecoveryFinding::Kind::AlreadyStored:
            // The program stopped between storing the answers and removing the file.
            removeFile(prompts, state, path);
            return false;
        case RecoveryFinding::Kind::Offer:
            break;
        }
        // Whatever the supervisor would choose waits for the Secret Code: without one that can
        // be verified nothing is started, and the tests wait for a later start.
        if (const std::optional<std::string> locked = SecretCodeLocked(*s_.settings)) {
            if (!toldLocked_)
                prompts.message(Prompts::Icon::Critical, QStringLiteral("Secret Code"),
                                toQString(*locked), QMessageBox::Ok);
            toldLocked_ = true;
            return false;
        }

        const OfferAnswer answer = answerOf(prompts.message(
            Prompts::Icon::Question, kProgramTitle, toQString(found.message),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
        const bool code =
            OfferNeedsSecretCode(answer) && AskSecretCode(prompts, *s_.settings, menu_);
        switch (DecideOffer(found.test, answer, code)) {
        case OfferAction::Leave:
            return false;
        case OfferAction::Remove:
            removeFile(prompts, state, path);
            return false;
        case OfferAction::StoreAnswers:
        case OfferAction::Resume:
            take(found.test, path);
            return true;
        }
        return false;
    }

private:
    // The test's client as the client being entered again: its answers stored when the test
    // had ended, otherwise the test resumed at its item.
    void take(const InterruptedTest& test, const std::string& path) {
        Prompts& prompts = *s_.prompts;
        std::optional<ClientSession> client;
        try {
            client.emplace(*s_.state, test, path);
        } catch (const std::exception& e) {
            reportFailure(prompts, e);
            return;
        }
        if (test.complete()) {
            try {
                client->finishTest(test.itemAnswer);
            } catch (const FileNotDurable& e) {
                // Stored, but not confirmed by the disk: the file stays until a start finds the
                // client on file.
                reportFailure(prompts, e);
                return;
            } catch (const std::exception& e) {
                reportFailure(prompts, e);
                return;
            }
            prompts.message(Prompts::Icon::Information, kProgramTitle,
                            toQString(StoredTestMessage(client->slot())), QMessageBox::Ok);
            return;
        }
        // As after every test a client completes: the menu only behind the Secret Code.
        if (s_.screens->open(ScreenId::PresentQA, menu_, &*client).proceeded())
            while (AskFinishedTestCode(prompts, *s_.settings, menu_) == StepEnd::Cancel) {
            }
    }

    const ProgramServices& s_;
    QWidget* menu_;
    bool toldLocked_ = false;
};

} // namespace

bool OfferInterruptedTests(const ProgramServices& services, QWidget* menu) {
    std::vector<std::string> files;
    try {
        files = FindRecoveryFiles(*services.state);
    } catch (const FileError& e) {
        reportFailure(*services.prompts, e);
        return false;
    }
    Offers offers(services, menu);
    bool changed = false;
    for (const std::string& path : files)
        changed = offers.offer(path) || changed;
    return changed;
}

} // namespace qvoj
