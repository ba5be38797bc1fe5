#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace qvoj {

// Every message box and beep of the program goes through this interface, so the screens can be
// driven by a scripted version in the screen tests and nothing ever blocks on a real dialog there.
class Prompts {
public:
    enum class Icon { None, Information, Question, Warning, Critical };

    virtual ~Prompts() = default;

    // Shows `text` under `title` with the given icon and buttons; returns the button chosen
    // (the escape button when the box is closed without a choice).
    virtual QMessageBox::StandardButton
    message(Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

    // A box whose buttons carry the captions `choices`, in that order; Enter takes
    // `defaultChoice` and Esc (or closing the box) `escapeChoice`. Returns the index of the
    // one chosen. A Prompts that shows no boxes answers with the escape choice.
    virtual int choose(Icon icon, const QString& title, const QString& text,
                       const QStringList& choices, int defaultChoice, int escapeChoice);

    virtual void beep() = 0;
};

// The real boxes: QMessageBox, parented to `parent` when one is given, and QApplication::beep().
class MessageBoxPrompts : public Prompts {
public:
    explicit MessageBoxPrompts(QWidget* parent = nullptr) : parent_(parent) {}

    void setParent(QWidget* parent) { parent_ = parent; }

    QMessageBox::StandardButton message(Icon icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    int choose(Icon icon, const QString& title, const QString& text, const QStringList& choices,
               int defaultChoice, int escapeChoice) override;
    void beep() override;

private:
    QWidget* parent_;
};

} // namespace qvoj
