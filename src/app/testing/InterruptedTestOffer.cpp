#include "app/testing/InterruptedTestOffer.h"

#include "app/shell/Module1.h"
#include "app/shell/Password.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "app/testing/frmPresentQA.h"
#include "core/base/FileSystem.h"
#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/testing/InterruptedTest.h"

#include <QFile>

namespace qvoj {

namespace {

void removeFile(Prompts& prompts, ProgramState& state, const std::string& path) {
    try {
        EraseFile(*state.files, path); // it holds the client's name
    } catch (const FileError& e) {
        reportFailure(prompts, e);
    }
}

// Stores the answers of a test that had ended; the recovery file goes once they are on file.
void storeFinishedTest(Prompts& prompts, ProgramState& state, const InterruptedTest& test,
                       const std::string& path) {
    try {
        StorePresentedAnswers(state, test.itemAnswer);
    } catch (const FileNotDurable& e) {
        // Stored, but not confirmed by the disk: the file stays until a start finds the
        // client on file.
        reportFailure(prompts, e);
        return;
    } catch (const FileError& e) {
        AbandonNewClient(state);
        reportFailure(prompts, e);
        return;
    }
    prompts.message(Prompts::Icon::Information, kProgramTitle,
                    QStringLiteral("The answers were stored as client %1.").arg(state.ClientCount),
                    QMessageBox::Ok);
    removeFile(prompts, state, path);
}

// One recovery file: true when the client list may have changed.
bool offer(const ProgramServices& s, QWidget* menu, const std::string& path) {
    ProgramState& state = *s.state;
    Prompts& prompts = *s.prompts;
    InterruptedTest test;
    try {
        test = LoadInterruptedTest(state, path);
    } catch (const InterruptedTestError& e) {
        prompts.message(Prompts::Icon::Warning, kProgramTitle,
                        toQString(e.what()) +
                            QStringLiteral("\n\nThe file is left as it is; remove it once it is "
                                           "no longer needed."),
                        QMessageBox::Ok);
        return false;
    } catch (const FileError& e) {
        reportFailure(prompts, e);
        return false;
    }
    if (AlreadyStored(state, test)) {
        // The program stopped between storing the answers and removing the file.
        removeFile(prompts, state, path);
        return false;
    }

    const auto choice = prompts.message(
        Prompts::Icon::Question, kProgramTitle, toQString(DescribeInterruptedTest(test)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (choice != QMessageBox::Yes && choice != QMessageBox::No)
        return false;
    if (!AskSecretCode(prompts, *s.settings, menu))
        return false;
    if (choice == QMessageBox::No) {
        removeFile(prompts, state, path);
        return false;
    }

    try {
        RestoreInterruptedClient(state, test);
    } catch (const std::exception& e) {
        reportFailure(prompts, e);
        return false;
    }
    if (test.complete()) {
        storeFinishedTest(prompts, state, test, path);
        return true;
    }
    state.Language = test.language;
    if (PresentTest(state, prompts, s.sound, menu, &test, path)) {
        // As after every test a client completes: the menu only behind the Secret Code.
        while (!AskSecretCode(prompts, *s.settings, menu)) {
        }
    }
    state.RefreshNames = true;
    return true;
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
    bool changed = false;
    for (const std::string& path : files)
        changed = offer(services, menu, path) || changed;
    return changed;
}

} // namespace qvoj
