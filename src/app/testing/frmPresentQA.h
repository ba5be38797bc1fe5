#pragma once
// The on-screen test: the instructions, then the questions one by one with their answers,
// each read aloud when the client comes to it. The client moves among the answers with the
// arrow keys and chooses with Enter; F10 goes back one item; Shift+Alt+F10 abandons the test.
// What comes next is the core's Presentation; this screen shows it and plays its sounds.
// After every answer the client's session keeps the test in its recovery file, saved off the
// screen's thread: a crash leaves the test as the last save that ended kept it, and a slow
// disk holds nobody up.
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"
#include "core/testing/Presentation.h"
#include "core/testing/PresentationTexts.h"

#include <array>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace qvoj {

class ClientSession;
class Prompts;
class SoundPlayer;

class frmPresentQA : public ModalScreen {
    Q_OBJECT
public:
    // The test of the session's client, in the session's language; an interrupted test the
    // session took up again goes on at its item, with its answers.
    frmPresentQA(const ProgramServices& services, ClientSession& client, QWidget* parent = nullptr);
    ~frmPresentQA() override;

    // The question-bank table the test is taken in.
    const std::string& language() const { return language_; }

    // Takes the question set the session read. False when the bank cannot present the test:
    // the supervisor has been told why, and the screen must not be shown.
    bool load();

    const Presentation& presentation() const { return *presentation_; }
    bool audioOn() const { return audioOn_; }
    const std::string& soundFolder() const { return soundFolder_; }

protected:
    void activated() override;
    // Esc and the window's close button do nothing: the test ends by its last answer or by
    // the abort key.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setLanguage(const std::string& language);
    void buildScreen();
    // A read-only text box whose keys and focus the screen watches.
    QPlainTextEdit* textBox(QWidget* parent, const QString& name, const QString& accessibleName);
    void fitInstructionsFont();

    // The routines the test is made of.
    void InitSound();
    void PlaySound(const std::string& name);
    void StopSound();
    void TestInstructions(int section);
    void showQuestion();
    void focusQuestion();
    void selectAnswer(int row);
    void goBack();
    void abortTest();
    void apply(const Presentation::Step& step);
    void finishTest();
    // The answers could not be stored at the end: says so, and where they are kept; true when
    // the supervisor asks to try again.
    bool retryStore(const std::exception& e);

    // The presses that may give an answer: where and on what they went down.
    int answerRowOf(const QObject* watched) const;
    void answerPressEvent(int row, bool onText, QEvent* e);

    void questionFocused(bool in);
    void answerFocused(int row, bool in);
    void instructionsFocused();
    void keepTest();
    void soundFailed(int code, const QString& description);

    Prompts& prompts_;
    SoundPlayer* sound_;
    ClientSession& client_;
    std::string language_ = "English";
    const PresentationTexts* texts_;
    std::optional<Presentation> presentation_;
    std::array<std::string, 5> instructionTexts_;
    std::string soundFolder_;
    bool audioOn_ = false;
    bool started_ = false;
    bool closing_ = false;
    std::optional<Press> press_;
    int pressedRow_ = -1;

    QGroupBox* fraInstructions_ = nullptr;
    QPlainTextEdit* txtInstructions_ = nullptr;
    QWidget* frQandA_ = nullptr;
    QGroupBox* fraQuestions_ = nullptr;
    QPlainTextEdit* txtQuestion_ = nullptr;
    QGroupBox* fraAnswer_ = nullptr;
    std::array<QLabel*, kAnswerRows> txtButtonText_{};
};

// The presentation for the session's client. It goes on when the client answered the last
// item (the answers are then stored, unless the supervisor gave up after a failed write), is
// aborted with the abort key, and ends cancelled at once, with a message and nothing stored,
// when the bank cannot present the test.
ScreenOutcome PresentTest(const ProgramServices& services, ClientSession& client, QWidget* parent);

} // namespace qvoj
