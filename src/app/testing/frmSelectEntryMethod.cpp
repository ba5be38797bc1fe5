#include "app/testing/frmSelectEntryMethod.h"

#include "app/shell/Module1.h"
#include "app/shell/Password.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/testing/AnswerSheet.h"
#include "core/testing/QuestionBank.h"

#include <QApplication>
#include <QGroupBox>
#include <QVBoxLayout>

namespace qvoj {

frmSelectEntryMethod::frmSelectEntryMethod(const ProgramServices& services, QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmSelectEntryMethod"),
                  QStringLiteral("Entry Method"), parent),
      services_(services) {
    auto* outer = new QVBoxLayout(frame());
    outer->setContentsMargins(12, 12, 12, 12);
    fraSelectMethod_ = new QGroupBox(QStringLiteral("Select Client Data Entry Method"), frame());
    fraSelectMethod_->setObjectName(QStringLiteral("fraSelectMethod"));
    outer->addWidget(fraSelectMethod_);
    auto* layout = new QVBoxLayout(fraSelectMethod_);
    layout->setSpacing(8);
    QStringList helpTexts;
    QWidget* previous = nullptr;
    for (const EntryChoice& c : kEntryChoices) {
        HighlightPanel* panel = choices().add(toQString(c.caption), toQString(c.help));
        layout->addWidget(panel);
        MenuChoiceButton* button = choices().button(choices().count() - 1);
        button->setMinimumWidth(280);
        if (!c.shown) {
            panel->hide();
            button->setEnabled(false);
            continue;
        }
        helpTexts << toQString(c.help);
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
    }
    connect(&choices(), &MenuChoices::chosen, this, &frmSelectEntryMethod::choose);
    // The window's close button cancels the new client, as the last choice does.
    setWindowCloseChoice(int(EntryMethod::Cancel));
    msgPanel()->reserveWidthFor(helpTexts << toQString(kPressEnterToContinue));

    body().setFrameLift(kStandardFrameLiftTwips);
    // Sized with the method frame in it: the screen's frame stays as it is when the method
    // frame is hidden for the test.
    body().fitFrame();
}

void frmSelectEntryMethod::activated() {
    ModalScreen::activated();
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    choices().button(0)->setFocus(Qt::OtherFocusReason);
}

void frmSelectEntryMethod::choose(int index) {
    const auto method = EntryMethod(index);
    switch (method) {
    case EntryMethod::AdministerTest:
        if (const std::optional<std::vector<std::string>> languages = languagesToPresent())
            runSequence(NewClientSequence(method, *languages));
        break;
    case EntryMethod::AnswerSheet:
        if (answerSheetReady())
            runSequence(NewClientSequence(method, {}));
        break;
    case EntryMethod::ScanAnswerSheet:
    case EntryMethod::Cancel:
        break;
    }
    finish(state().ProceedFlag);
}

// Both methods look at the bank before the client is entered, so a supervisor is never made
// to type a client whose test cannot be given or keyed.
std::optional<std::vector<std::string>> frmSelectEntryMethod::languagesToPresent() {
    state().ProceedFlag = false;
    try {
        std::vector<std::string> languages = QuestionBank(state().QuestionDbPath).languages();
        if (!languages.empty())
            return languages;
        services_.prompts->message(Prompts::Icon::Critical, kProgramTitle,
                                   toQString(NoLanguageMessage(state().QuestionDbPath)),
                                   QMessageBox::Ok);
    } catch (const QuestionBankError& e) {
        reportFailure(*services_.prompts, e);
    }
    return std::nullopt;
}

bool frmSelectEntryMethod::answerSheetReady() {
    state().ProceedFlag = false;
    try {
        ReadAnswerSheetFormats(state().QuestionDbPath);
        return true;
    } catch (const QuestionBankError& e) {
        reportFailure(*services_.prompts, e);
        return false;
    }
}

void frmSelectEntryMethod::runSequence(NewClientSequence sequence) {
    while (sequence.step() != EntryStep::End)
        sequence.stepEnded(runStep(sequence));
    // A client that was started and not stored leaves no trace (a test that was not
    // available, or that could not be stored, as much as a cancel).
    ProgramState& s = state();
    if (s.CurrentClient == s.ClientCount + 1)
        AbandonNewClient(s);
}

bool frmSelectEntryMethod::runStep(const NewClientSequence& sequence) {
    ProgramState& s = state();
    Screens& screens = *services_.screens;
    const auto open = [&](ScreenId id) {
        s.ProceedFlag = false;
        openScreen(screens, id);
        return s.ProceedFlag;
    };
    switch (sequence.step()) {
    case EntryStep::ClientInformation:
        return open(ScreenId::ClientInfo);
    case EntryStep::CourtHistory:
        return open(ScreenId::CourtHistory);
    case EntryStep::LanguageChoice:
        return open(ScreenId::SelectLanguage);
    case EntryStep::PresentationNote:
        if (const std::optional<std::string> only = sequence.onlyLanguage())
            s.Language = *only;
        fraSelectMethod_->hide();
        msgPanel()->setText(toQString(kPressEnterToContinue));
        services_.prompts->message(Prompts::Icon::None, toQString(kPresentationNoteTitle),
                                   toQString(kPresentationNoteText), QMessageBox::Ok);
        return true;
    case EntryStep::Presentation:
        return open(ScreenId::PresentQA);
    case EntryStep::SecretCode:
        QApplication::processEvents();
        fraSelectMethod_->hide();
        msgPanel()->setText(toQString(kPressEnterToContinue));
        return AskSecretCode(*services_.prompts, *services_.settings, this);
    case EntryStep::AnswerSheet:
        return open(ScreenId::NewEntry);
    case EntryStep::End:
        break;
    }
    return false;
}

} // namespace qvoj
