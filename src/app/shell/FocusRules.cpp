/*
 * Holds two focus helpers. A wheel filter keeps wheel events from a widget that lacks the focus,
 * and handKeyboardBack reactivates a window only when it is shown, not minimized, and not covered
 * by another modal widget.
 */
#include "app/shell/FocusRules.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace qvoj {

namespace {

class WheelWithFocus : public QObject {
public:
    explicit WheelWithFocus(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Not the field's: the window under it may scroll, the field keeps its value.
        e->ignore();
        return true;
    }
};

} // namespace

void handKeyboardBack(QWidget* window) {
    if (!window)
        return;
    window = window->window();
    if (!window->isVisible() || window->isMinimized())
        return;
    // When the active modal widget is the window itself, the window is still activated.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    window->activateWindow();
}

void wheelOnlyWithFocus(QWidget* field) {
    field->installEventFilter(new WheelWithFocus(field));
}

} // namespace qvoj
