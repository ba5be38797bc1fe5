#include "support/ScriptedPrompts.h"

namespace qvoj::test {

QMessageBox::StandardButton ScriptedPrompts::message(Icon icon, const QString& title,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
    shown.append({icon, title, text, buttons, defaultButton});
    if (onMessage)
        onMessage(shown.last());
    if (!answers.isEmpty())
        return answers.dequeue();
    if (buttons.testFlag(QMessageBox::Ok))
        return QMessageBox::Ok;
    if (buttons.testFlag(QMessageBox::Yes))
        return QMessageBox::Yes;
    return QMessageBox::Ok;
}

QStringList ScriptedPrompts::texts() const {
    QStringList out;
    for (const Message& m : shown)
        out << m.text;
    return out;
}

} // namespace qvoj::test
