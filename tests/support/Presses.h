#pragma once
// Presses as the platform delivers them, where QtTest's own differ: a double click is press,
// release, press, double click, release, its presses closer together than the double-click
// interval (QtTest's mouseDClick sends the double click event alone, and its clicks are always
// an interval apart); a held key is a press followed by repeats of it.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QtTest>

namespace qvoj::test {

// A clock of its own for the clicks sent here, far from QtTest's.
inline ulong& clickClock() {
    static ulong ms = 50'000'000;
    return ms;
}

inline void mouseEventAt(QWidget* w, QEvent::Type type, ulong ms) {
    const QPoint pos = w->rect().center();
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, held,
                  Qt::NoModifier);
    e.setTimestamp(ms);
    QApplication::sendEvent(w, &e);
}

// One click on `w`, a moment after anything sent before.
inline void click(QWidget* w) {
    const ulong t = clickClock() += 5000;
    mouseEventAt(w, QEvent::MouseButtonPress, t);
    mouseEventAt(w, QEvent::MouseButtonRelease, t + 60);
}

// The halves of a double click, for when the first half opens a window (whose modal loop the
// second half must be sent from): press and release, then press, double click and release,
// the presses 150 ms apart.
inline void firstHalfOfDoubleClick(QWidget* w) {
    const ulong t = clickClock() += 5000;
    mouseEventAt(w, QEvent::MouseButtonPress, t);
    mouseEventAt(w, QEvent::MouseButtonRelease, t + 60);
}
inline void secondHalfOfDoubleClick(QWidget* w) {
    const ulong t = clickClock() + 150;
    mouseEventAt(w, QEvent::MouseButtonPress, t);
    mouseEventAt(w, QEvent::MouseButtonDblClick, t);
    mouseEventAt(w, QEvent::MouseButtonRelease, t + 60);
}

// A double click on `w`. `second` gets the second half (the widget that is under the pointer
// by then, when the first half changed the screen); by default `w` again.
inline void doubleClick(QWidget* w, QWidget* second = nullptr) {
    firstHalfOfDoubleClick(w);
    secondHalfOfDoubleClick(second ? second : w);
}

// A key held down on whatever has the focus: the press, `repeats` repeats of it (each goes where
// the focus is by then, shortcuts first, as the platform's keys do), and the release.
inline void holdKey(int key, const QString& text, int repeats) {
    auto send = [&](bool press, bool repeat) {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (w)
            QTest::simulateEvent(w, press, key, Qt::NoModifier, text, repeat, 0);
    };
    send(true, false);
    for (int i = 0; i < repeats; ++i) {
        send(false, true);
        send(true, true);
    }
    send(false, false);
}

// Only the repeats of a key held since before: what reaches the window that came up.
inline void keyRepeats(int key, const QString& text, int repeats) {
    for (int i = 0; i < repeats; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w)
            return;
        QTest::simulateEvent(w, true, key, Qt::NoModifier, text, true, 0);
    }
}

} // namespace qvoj::test
