/*
 * Offers the test languages read from the client's session as buttons, followed by a Cancel
 * Presentation button, and makes the chosen one the client's language. open reads the languages,
 * reports an unreadable bank or an empty list and returns an empty ScreenOutcome without showing
 * the screen; otherwise it builds the screen and runs it. Buttons beyond the languages given are
 * still created, hidden, so the cancel button's index never depends on how many languages there
 * are.
 */
#include "app/testing/frmSelectLanguage.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"
#include "core/testing/EntrySequence.h"
#include "core/testing/QuestionBank.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// The cancel button follows all kLanguageButtons language buttons, so its index equals that count
// whether one language is shown or all are.
constexpr int kCancelChoice = kLanguageButtons;

} // namespace

frmSelectLanguage::frmSelectLanguage(const ProgramServices& services, ClientSession& client,
                                     const std::vector<std::string>& languages, QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmSelectLanguage"),
                  QStringLiteral("Select Presentation Language"), parent),
      client_(client), languageCount_(std::min<int>(int(languages.size()), kLanguageButtons)) {
    auto* outer = new QVBoxLayout(frame());
    outer->setContentsMargins(12, 12, 12, 12);
    auto* fraSelectMethod = new QGroupBox(QStringLiteral("Select Language to Present"), frame());
    fraSelectMethod->setObjectName(QStringLiteral("fraSelectMethod"));
    outer->addWidget(fraSelectMethod);
    auto* layout = new QVBoxLayout(fraSelectMethod);
    layout->setSpacing(8);
    // Help texts of hidden buttons are left out of the width reservation; only the shown ones and
    // the cancel help count.
    QStringList helpTexts = {toQString(kCancelPresentationHelp)};
    for (int i = 0; i < kLanguageButtons; ++i) {
        // A button without a language keeps its design caption and stays hidden.
        const bool shown = i < languageCount_;
        const std::string caption = shown ? languages[std::size_t(i)]
                                          : std::string(kLanguageDesignCaptions[std::size_t(i)]);
        HighlightPanel* panel = choices().add(toQString(caption), toQString(LanguageHelp(caption)));
        panel->setVisible(shown);
        layout->addWidget(panel);
        if (shown)
            helpTexts << toQString(LanguageHelp(caption));
    }
    layout->addWidget(
        choices().add(toQString(kCancelPresentationCaption), toQString(kCancelPresentationHelp)));
    for (int i = 0; i < choices().count(); ++i)
        choices().button(i)->setMinimumWidth(220);
    // Tab order runs through every button, hidden ones too; Qt gives no focus to a hidden widget,
    // so Tab passes over them.
    for (int i = 1; i < choices().count(); ++i)
        QWidget::setTabOrder(choices().button(i - 1), choices().button(i));
    connect(&choices(), &MenuChoices::chosen, this, &frmSelectLanguage::choose);
    setWindowCloseChoice(kCancelChoice);
    msgPanel()->reserveWidthFor(helpTexts);

    body().setFrameLift(kStandardFrameLiftTwips);
    body().fitFrame();
}

void frmSelectLanguage::activated() {
    ModalScreen::activated();
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    // When opened through open there is at least one language, so button 0 is a shown one.
    choices().button(0)->setFocus(Qt::OtherFocusReason);
}

void frmSelectLanguage::choose(int index) {
    // "Cancel Presentation": the new client is given up with its session.
    if (index == kCancelChoice) {
        finish(false);
        return;
    }
    // A shown button's caption is the language name itself, so the language is read back from the
    // button's text.
    client_.setLanguage(fromQString(choices().button(index)->text()));
    finish(true);
}

ScreenOutcome frmSelectLanguage::open(const ProgramServices& services, ClientSession& client,
                                      QWidget* parent) {
    Prompts& prompts = *services.prompts;
    std::vector<std::string> languages;
    try {
        // Reading the languages can throw QuestionBankError; it is reported and nothing is shown.
        languages = client.languages();
    } catch (const QuestionBankError& e) {
        reportFailure(prompts, e);
        // An empty outcome ends the step as Cancel Presentation would.
        return {};
    }
    if (languages.empty()) {
        prompts.message(Prompts::Icon::Critical, kProgramTitle,
                        toQString(NoLanguageMessage(services.state->QuestionDbPath)),
                        QMessageBox::Ok);
        return {};
    }
    return frmSelectLanguage(services, client, languages, parent).run();
}

} // namespace qvoj
