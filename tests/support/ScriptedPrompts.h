#pragma once
// A Prompts service for the screen tests: records every message and beep, and answers with the
// buttons it was told to, in order. With nothing told it answers OK (or Yes), so an
// unexpected message never blocks a test; the test sees it in `shown`.
#include "app/shell/Prompts.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace qvoj::test {

class ScriptedPrompts : public Prompts {
public:
    struct Message {
        Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QStringList choices; // a box of choose(): its captions
    };

    QMessageBox::StandardButton message(Icon icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    // Answers with the choice captioned as told (answerChoice), else the escape choice.
    int choose(Icon icon, const QString& title, const QString& text, const QStringList& choices,
               int defaultChoice, int escapeChoice) override;
    void beep() override { ++beeps; }

    // The next messages are answered with these buttons, first one first.
    void answer(std::initializer_list<QMessageBox::StandardButton> buttons) {
        for (auto b : buttons)
            answers.enqueue(b);
    }

    // The next boxes of choices are answered with the choices of these captions, in order.
    void answerChoice(std::initializer_list<QString> captions) {
        for (const QString& c : captions)
            choiceAnswers.enqueue(c);
    }

    // The texts of the messages shown so far.
    QStringList texts() const;

    QList<Message> shown;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> choiceAnswers;
    int beeps = 0;
    // Runs at every message, after it was recorded (to look at the screens behind it).
    std::function<void(const Message&)> onMessage;
};

} // namespace qvoj::test
