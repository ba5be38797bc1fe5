#pragma once
// The program's own input box: a help text over a one-line field, with "Information OK" (the
// default choice) and "Cancel Input" (the cancel choice). Its properties outlive the window:
// the caller sets them, shows the box modally and reads the result after it has closed.
#include <QString>
#include <functional>

class QWidget;

namespace qvoj {

class Prompts;

class frmMyInputBox {
public:
    explicit frmMyInputBox(Prompts& prompts) : prompts_(&prompts) {}

    // Masks the entry with "*". Reset to false when the box closes, so a caller that wants
    // masking sets it before every display.
    bool PasswordInput() const { return passwordInput_; }
    void setPasswordInput(bool on) { passwordInput_ = on; }

    // The text accepted by "Information OK"; kept when the box is cancelled.
    const QString& InputValue() const { return inputValue_; }

    // Longest entry the field accepts; 0 means no limit.
    int InputLength() const { return inputLength_; }
    void setInputLength(int length) { inputLength_ = length; }

    const QString& HelpMessage() const { return helpMessage_; }
    void setHelpMessage(const QString& text) { helpMessage_ = text; }

    // True when the box was left with "Cancel Input" (or Esc); reset at each display.
    bool Cancelled() const { return cancelled_; }

    void setCaption(const QString& caption) { caption_ = caption; }

    // Makes the next display wait `seconds` before it takes an entry: meanwhile the field and
    // "Information OK" are disabled and `waitText(seconds left)` stands in place of the help
    // message, counting down; then the help message comes back. Reset when the box closes.
    void setCountdown(int seconds, std::function<QString(int)> waitText) {
        countdown_ = seconds;
        waitText_ = std::move(waitText);
    }

    // Loads the window, shows it modally and destroys it again.
    void showModal(QWidget* parent = nullptr);

private:
    Prompts* prompts_;
    bool passwordInput_ = false;
    QString inputValue_;
    int inputLength_ = 0;
    QString helpMessage_;
    bool cancelled_ = false;
    QString caption_;
    int countdown_ = 0;
    std::function<QString(int)> waitText_;
};

} // namespace qvoj
