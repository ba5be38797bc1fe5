#include "app/shell/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qvoj {

namespace {

// A frame's room before the window manager has said what its frame takes: a title bar and
// borders.
constexpr QSize kFrameAllowance(16, 48);

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// What the frame adds to the window's inside, once known.
QSize frameExtra(const QWidget* window) {
    return window->frameGeometry().size() - window->geometry().size();
}

QSize bounded(const QWidget* window, QSize wanted, QSize frame) {
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return wanted;
    return wanted.boundedTo(area.size() - frame).expandedTo(window->minimumSize());
}

class FitWhenShown : public QObject {
public:
    FitWhenShown(QWidget* window, QSize wanted)
        : QObject(window), window_(window), wanted_(wanted) {}

    bool eventFilter(QObject*, QEvent* e) override {
        // The frame is known once the window manager has put the window on the screen in it
        // (the window is shown, exposed, then moved into its frame).
        const QEvent::Type t = e->type();
        if (!done_ && window_->isVisible() &&
            (t == QEvent::Expose || t == QEvent::Move || t == QEvent::Resize ||
             t == QEvent::WindowActivate)) {
            const QSize frame = frameExtra(window_);
            if (frame.width() > 0 || frame.height() > 0) {
                done_ = true;
                fit(frame);
            }
        }
        return false;
    }

private:
    void fit(QSize frame) {
        if (window_->isMaximized() || window_->isFullScreen())
            return;
        const QSize size = bounded(window_, wanted_, frame);
        if (size != window_->size())
            window_->resize(size);
        const QRect area = availableArea(window_);
        QRect outer = window_->frameGeometry();
        if (area.contains(outer))
            return;
        outer.moveLeft(std::clamp(outer.left(), area.left(),
                                  std::max(area.left(), area.right() + 1 - outer.width())));
        outer.moveTop(std::clamp(outer.top(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - outer.height())));
        window_->move(outer.topLeft());
    }

    QWidget* window_;
    QSize wanted_;
    bool done_ = false;
};

} // namespace

void fitOnScreen(QWidget* window, QSize wanted) {
    window->resize(bounded(window, wanted, kFrameAllowance));
    window->installEventFilter(new FitWhenShown(window, wanted));
}

} // namespace qvoj
