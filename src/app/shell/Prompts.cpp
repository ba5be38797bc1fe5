#include "app/shell/Prompts.h"

#include "app/shell/Module1.h"
#include "app/shell/PressGuard.h"
#include "app/shell/TitleBar.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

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

// Over the screen the user is working in: a modal screen opened from the main menu, when
// there is one, so the message never hides behind it.
QWidget* boxParent(QWidget* fallback) {
    QWidget* over = QApplication::activeModalWidget();
    return over ? over : fallback;
}

// The keyboard goes back to the window the box covered, so the field or choice the screen
// puts the focus on next takes the keys at once (without a window manager nothing would).
// A box with no title of its own shows the program's (the platform would show its short name).
QString shownTitle(const QString& title) {
    return title.isEmpty() ? kProgramTitle : title;
}

// As wide as its title needs: a box sizes itself by its text alone.
void fitTitle(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void giveBackKeyboard(const QPointer<QWidget>& covered) {
    if (covered && covered->isVisible())
        covered->activateWindow();
}

} // namespace

int Prompts::choose(Icon, const QString&, const QString&, const QStringList&, int,
                    int escapeChoice) {
    return escapeChoice;
}

int MessageBoxPrompts::choose(Icon icon, const QString& title, const QString& text,
                              const QStringList& choices, int defaultChoice, int escapeChoice) {
    QWidget* over = boxParent(parent_);
    guardPresses();
    QMessageBox box(toQt(icon), shownTitle(title), text, QMessageBox::NoButton, over);
    QList<QAbstractButton*> buttons;
    for (const QString& caption : choices)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    if (defaultChoice >= 0 && defaultChoice < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultChoice]));
    if (escapeChoice >= 0 && escapeChoice < buttons.size())
        box.setEscapeButton(buttons[escapeChoice]);
    fitTitle(box);
    const QPointer<QWidget> covered = over;
    box.exec();
    giveBackKeyboard(covered);
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : escapeChoice;
}

QMessageBox::StandardButton MessageBoxPrompts::message(Icon icon, const QString& title,
                                                       const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton) {
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    QWidget* over = boxParent(parent_);
    // Answered by a press of its own: not the repeats of the Enter that brought it up, nor
    // the second half of the click that did.
    guardPresses();
    QMessageBox box(toQt(icon), shownTitle(title), text, buttons, over);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    fitTitle(box);
    const QPointer<QWidget> covered = over;
    const int result = box.exec();
    giveBackKeyboard(covered);
    return static_cast<QMessageBox::StandardButton>(result);
}

void MessageBoxPrompts::beep() {
    QApplication::beep();
}

} // namespace qvoj
