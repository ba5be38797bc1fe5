#pragma once
// Drives modal windows in a screen test: each step runs on the next modal window that
// appears (the window is marked once it has been handled, so a step never runs twice on it).
// Steps run from the event loop of the window's own exec().
#include <QApplication>
#include <QObject>
#include <QQueue>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qvoj::test {

class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget* modal)>;

    ModalDriver() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &ModalDriver::poll);
        timer_.start();
    }

    void then(Step step) { steps_.enqueue(std::move(step)); }
    int pending() const { return int(steps_.size()); }
    int handled() const { return handled_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || steps_.isEmpty() || modal->property("qvojHandled").toBool())
            return;
        modal->setProperty("qvojHandled", true);
        ++handled_;
        // Shortcuts (the default and cancel choices) only reach the active window.
        modal->activateWindow();
        QApplication::setActiveWindow(modal);
        steps_.dequeue()(modal);
    }

    QTimer timer_;
    QQueue<Step> steps_;
    int handled_ = 0;
};

} // namespace qvoj::test
