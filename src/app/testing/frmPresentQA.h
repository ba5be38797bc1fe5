#pragma once
// The on-screen test: the instructions, then the questions one by one with their answers,
// each read aloud when the client comes to it. The client moves among the answers with the
// arrow keys and chooses with Enter; F10 goes back one item; Shift+Alt+F10 abandons the test.
// What comes next is the core's Presentation; this screen shows it and plays its sounds.
// After every answer the test is kept in its recovery file, so a crash loses nothing.
#include "app/shell/ModalScreen.h"
#include "core/testing/InterruptedTest.h"
#include "core/testing/Presentation.h"
#include "core/testing/PresentationTexts.h"

#include <array>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace qvoj {

class FileError;
class Prompts;
class SoundPlayer;

class frmPresentQA : public ModalScreen {
    Q_OBJECT
public:
    frmPresentQA(ProgramState& state, Prompts& prompts, SoundPlayer* sound,
                 QWidget* parent = nullptr);
    ~frmPresentQA() override;

    // The question-bank table the test is taken in; set before load().
    void setLanguage(const std::string& language);
    const std::string& language() const { return language_; }

    // Takes up an interrupted test again, at its item and with its answers; its recovery file
    // goes on being used. Set before load().
    void resume(const InterruptedTest& test, const std::string& recoveryFile);

    // Reads the question set. False when the bank cannot present the test: the supervisor has
    // been told why, and the screen must not be shown.
    bool load();

    const Presentation& presentation() const { return *presentation_; }
    bool audioOn() const { return audioOn_; }
    const std::string& soundFolder() const { return soundFolder_; }
    const std::string& recoveryFile() const { return recoveryFile_; }

protected:
    void activated() override;
    // Esc and the window's close button do nothing: the test ends by its last answer or by
    // the abort key.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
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
    // The client file could not be written at the end: says so, and where the answers are
    // kept; true when the supervisor asks to try again.
    bool retryStore(const FileError& e);

    // The presses that may give an answer: where and on what they went down.
    int answerRowOf(const QObject* watched) const;
    void answerPressEvent(int row, bool onText, QEvent* e);

    void questionFocused(bool in);
    void answerFocused(int row, bool in);
    void instructionsFocused();
    void saveRecovery();
    void removeRecovery();
    void soundFailed(int code, const QString& description);

    Prompts& prompts_;
    SoundPlayer* sound_;
    std::string language_ = "English";
    const PresentationTexts* texts_;
    std::optional<Presentation> presentation_;
    std::optional<InterruptedTest> resumed_;
    std::array<std::string, 5> instructionTexts_;
    std::string soundFolder_;
    std::string recoveryFile_;
    bool recoveryCurrent_ = false;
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

// The presentation for the client being entered (slot CurrentClient), in state.Language, or
// the interrupted test `resumed` taken up again from `recoveryFile`. Returns ProceedFlag: true
// when the client answered the last item. A bank that cannot present the test ends it at
// once with a message, ProceedFlag false and nothing stored.
bool PresentTest(ProgramState& state, Prompts& prompts, SoundPlayer* sound, QWidget* parent,
                 const InterruptedTest* resumed = nullptr, const std::string& recoveryFile = {});

} // namespace qvoj
