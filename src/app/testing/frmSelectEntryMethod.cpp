/*
 * Lets the supervisor pick how a new client's answers are entered, then drives that method's
 * screens until the entry sequence ends. The constructor builds one button for each entry of
 * kEntryChoices, hiding and disabling those not marked shown. choose turns the chosen index into
 * an EntryMethod, and only AdministerTest and AnswerSheet go on to enterClient. enterClient opens
 * a new-client ClientSession, checks that the bank can serve the method, then runs
 * NewClientSequence, handing each step's end from runStep back through stepEnded. The screen
 * finishes with whether the session reports the client committed.
 */
#include "app/testing/frmSelectEntryMethod.h"

#include "app/shell/Module1.h"
#include "app/shell/Password.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"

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
    // choose casts the button index straight to an EntryMethod, so every entry of kEntryChoices
    // gets a button, shown or not, to keep the indices in step. A hidden entry's button is also
    // disabled and left out of the tab chain and the width reservation, so it cannot be clicked or
    // focused.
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
        // Only visible buttons are chained for Tab, in list order.
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
    }
    connect(&choices(), &MenuChoices::chosen, this, &frmSelectEntryMethod::choose);
    // The window's close button cancels the new client, as the last choice does.
    setWindowCloseChoice(int(EntryMethod::Cancel));
    // The panel is widened up front for every help text it may show, including the press-Enter
    // prompt that runStep sets later in the sequence.
    msgPanel()->reserveWidthFor(helpTexts << toQString(kPressEnterToContinue));

    body().setFrameLift(kStandardFrameLiftTwips);
    // Sized with the method frame in it: the screen's frame stays as it is when the method
    // frame is hidden for the test.
    body().fitFrame();
}

void frmSelectEntryMethod::activated() {
    ModalScreen::activated();
    // Focus goes to the first button on the first activation only; later activations keep whatever
    // focus the screen had.
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    choices().button(0)->setFocus(Qt::OtherFocusReason);
}

void frmSelectEntryMethod::choose(int index) {
    const auto method = EntryMethod(index);
    bool stored = false;
    // ScanAnswerSheet and Cancel end the screen with nothing stored.
    switch (method) {
    case EntryMethod::AdministerTest:
    case EntryMethod::AnswerSheet:
        stored = enterClient(method);
        break;
    case EntryMethod::ScanAnswerSheet:
    case EntryMethod::Cancel:
        break;
    }
    // The screen is marked stored before finish reports the outcome.
    if (stored)
        setStored();
    finish(stored);
}

bool frmSelectEntryMethod::enterClient(EntryMethod method) {
    std::optional<ClientSession> client;
    // Opening the session can throw ClientFileRefused; it is reported and the screen ends without
    // a client.
    try {
        client.emplace(state(), ClientSession::Kind::NewClient);
    } catch (const ClientFileRefused& e) {
        reportFailure(*services_.prompts, e);
        return false;
    }
    // bankRefusal gives a reason text when the question bank cannot serve this method; the
    // supervisor sees it and no step runs.
    if (const std::optional<std::string> refusal = client->bankRefusal(method)) {
        services_.prompts->message(Prompts::Icon::Critical, kProgramTitle, toQString(*refusal),
                                   QMessageBox::Ok);
        return false;
    }
    // Only an on-screen test needs the bank's languages; the answer-sheet sequence is given an
    // empty list.
    NewClientSequence sequence(method, method == EntryMethod::AdministerTest
                                           ? client->languages()
                                           : std::vector<std::string>{});
    // The sequence picks the next step from how the last one ended; the loop stops once it reaches
    // End, so runStep never runs the End step.
    while (sequence.step() != EntryStep::End)
        sequence.stepEnded(runStep(*client, sequence));
    // A client that was not stored is given up as its session ends.
    return client->committed();
}

// Runs the sequence's current step and returns how it ended. Most steps open a screen on the
// client's session; the presentation note and the secret code are handled on this screen.
StepEnd frmSelectEntryMethod::runStep(ClientSession& client, const NewClientSequence& sequence) {
    Screens& screens = *services_.screens;
    const auto open = [&](ScreenId id) { return openScreen(screens, id, &client).end; };
    switch (sequence.step()) {
    case EntryStep::ClientInformation:
        return open(ScreenId::ClientInfo);
    case EntryStep::CourtHistory:
        return open(ScreenId::CourtHistory);
    case EntryStep::LanguageChoice:
        return open(ScreenId::SelectLanguage);
    case EntryStep::PresentationNote:
        // When the sequence names an only language, the client takes it here.
        if (const std::optional<std::string> only = sequence.onlyLanguage())
            client.setLanguage(*only);
        // The method choices are hidden and the press-Enter prompt shown before the note appears,
        // so the screen behind it no longer offers the entry methods.
        fraSelectMethod_->hide();
        msgPanel()->setText(toQString(kPressEnterToContinue));
        services_.prompts->message(Prompts::Icon::None, toQString(kPresentationNoteTitle),
                                   toQString(kPresentationNoteText), QMessageBox::Ok);
        return StepEnd::Proceed;
    case EntryStep::Presentation:
        return open(ScreenId::PresentQA);
    case EntryStep::SecretCode:
        QApplication::processEvents();
        fraSelectMethod_->hide();
        msgPanel()->setText(toQString(kPressEnterToContinue));
        // The finished-test code prompt's own StepEnd becomes this step's end; it is given the
        // activity log.
        return AskFinishedTestCode(*services_.prompts, *services_.settings, this, &state().log());
    case EntryStep::AnswerSheet:
        return open(ScreenId::NewEntry);
    case EntryStep::End:
        break;
    }
    // Any step that reaches here ends as Cancel.
    return StepEnd::Cancel;
}

} // namespace qvoj
