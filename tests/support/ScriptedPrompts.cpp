/*
 * Implements the scripted prompt service. Each box, whether a message or a choice, is appended to
 * shown and passed to onMessage before any answer is taken, so the hook already finds it recorded.
 * Answers come from the queues that answer() and answerChoice() fill, one per box, with a fallback
 * once a queue is empty.
 */
#include "support/ScriptedPrompts.h"

namespace qvoj::test {

QMessageBox::StandardButton ScriptedPrompts::message(Icon icon, const QString& title,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
    shown.append({icon, title, text, buttons, defaultButton, {}});
    if (onMessage)
        onMessage(shown.last());
    if (!answers.isEmpty())
        return answers.dequeue();
    // With no scripted button left, Ok wins over Yes when both are offered; with neither, Ok is
    // returned anyway.
    if (buttons.testFlag(QMessageBox::Ok))
        return QMessageBox::Ok;
    if (buttons.testFlag(QMessageBox::Yes))
        return QMessageBox::Yes;
    return QMessageBox::Ok;
}

int ScriptedPrompts::choose(Icon icon, const QString& title, const QString& text,
                            const QStringList& choices, int, int escapeChoice) {
    shown.append({icon, title, text, QMessageBox::NoButton, QMessageBox::NoButton, choices});
    if (onMessage)
        onMessage(shown.last());
    if (!choiceAnswers.isEmpty()) {
        // A caption that is not among the choices is still used up, and the box gets the escape
        // choice.
        const int chosen = int(choices.indexOf(choiceAnswers.dequeue()));
        if (chosen >= 0)
            return chosen;
    }
    return escapeChoice;
}

QStringList ScriptedPrompts::texts() const {
    QStringList out;
    for (const Message& m : shown)
        out << m.text;
    return out;
}

} // namespace qvoj::test
