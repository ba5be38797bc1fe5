#include "app/shell/Prompts.h"

#include "app/shell/Module1.h"
#include "app/shell/PressGuard.h"
#include "app/shell/TitleBar.h"

#include <QApplication>
#include <QGridLayout>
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
    // Answered by a press of its own: not the repeats of the Enter that brought it up, nor
    // the second half of the click that did.
    guardPresses();
    // A box with no title of its own shows the program's (the platform would show its
    // short name).
    const QString shownTitle = title.isEmpty() ? kProgramTitle : title;
    QMessageBox box(toQt(icon), shownTitle, text, buttons, over);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // As wide as its title needs: the box sizes itself by its text alone.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleBarWidth(shownTitle), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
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
