#include "app/shell/Prompts.h"

#include <QApplication>
#include <QPointer>

namespace qvoj {

namespace {

QMessageBox::Icon toQt(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox::StandardButton MessageBoxPrompts::message(Icon icon, const QString& title,
                                                       const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton) {
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    // Over the screen the user is working in: a modal screen opened from the main menu, when
    // there is one, so the message never hides behind it.
    QWidget* over = QApplication::activeModalWidget();
    if (!over)
        over = parent_;
    QMessageBox box(toQt(icon), title, text, buttons, over);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const QPointer<QWidget> covered = over;
    const int result = box.exec();
    // The keyboard goes back to the window the box covered, so the field or choice the screen
    // puts the focus on next takes the keys at once (without a window manager nothing would).
    if (covered && covered->isVisible())
        covered->activateWindow();
    return static_cast<QMessageBox::StandardButton>(result);
}

void MessageBoxPrompts::beep() {
    QApplication::beep();
}

} // namespace qvoj
