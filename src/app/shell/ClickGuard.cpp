#include "app/shell/ClickGuard.h"

#include "core/shell/Presses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

namespace qvoj {

namespace {

class ClickFilter : public QObject {
public:
    explicit ClickFilter(QObject* parent)
        : QObject(parent), clicks_(QGuiApplication::styleHints()->mouseDoubleClickInterval()) {}

    bool repeats(const QEvent* e) {
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        return clicks_.repeats(static_cast<const QMouseEvent*>(e)->timestamp());
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return false;
        // Decided for every press, so the next one is measured from it wherever it went.
        const bool repeat = repeats(e);
        // A button has no use for a double click: Qt would press it a second time.
        return repeat && qobject_cast<QAbstractButton*>(watched);
    }

private:
    ClickRepeats clicks_;
};

QPointer<ClickFilter>& filter() {
    static QPointer<ClickFilter> installed;
    return installed;
}

} // namespace

void guardClicks() {
    if (filter() || !qApp)
        return;
    filter() = new ClickFilter(qApp);
    qApp->installEventFilter(filter());
}

bool pressRepeats(const QEvent* e) {
    guardClicks();
    return filter() && filter()->repeats(e);
}

} // namespace qvoj
