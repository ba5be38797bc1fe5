#include "app/shell/PressGuard.h"

#include "core/shell/Presses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QToolButton>

namespace qvoj {

namespace {

// The keys that choose wherever the focus is (a screen's or a box's default and cancel
// choices). A held space bar presses a button once by itself; in a field it types blanks.
bool choosingKey(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

class PressFilter : public QObject {
public:
    explicit PressFilter(QObject* parent)
        : QObject(parent), clicks_(QGuiApplication::styleHints()->mouseDoubleClickInterval()) {}

    bool repeats(const QEvent* e) {
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        return clicks_.repeats(static_cast<const QMouseEvent*>(e)->timestamp());
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Decided for every press, so the next one is measured from it wherever it went.
            const bool repeat = repeats(e);
            // A button has no use for a double click: Qt would press it a second time. (A
            // tool button, a file dialog's "up" say, is clicked quickly on purpose.)
            return repeat && qobject_cast<QAbstractButton*>(watched) &&
                   !qobject_cast<QToolButton*>(watched);
        }
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(e);
            if (!key->isAutoRepeat() || !choosingKey(key))
                return false;
            // Taken here: neither a shortcut nor the focused control sees it.
            e->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    ClickRepeats clicks_;
};

QPointer<PressFilter>& filter() {
    static QPointer<PressFilter> installed;
    return installed;
}

} // namespace

void guardPresses() {
    if (filter() || !qApp)
        return;
    filter() = new PressFilter(qApp);
    qApp->installEventFilter(filter());
}

bool pressRepeats(const QEvent* e) {
    guardPresses();
    return filter() && filter()->repeats(e);
}

} // namespace qvoj
