#pragma once
// The keyboard of a screen test: keys go where the user's keys go, to the widget that has the
// focus, and typed text arrives one character at a time with its own text (so characters
// outside ASCII reach the field as they would from a keyboard).
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

namespace qvoj::test {

inline QWidget* focused() {
    return QApplication::focusWidget();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
}

inline void type(const QString& text) {
    for (const QChar c : text) {
        const QString one(c);
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        QKeyEvent down(QEvent::KeyPress, c.unicode() < 0x80 ? key : 0, Qt::NoModifier, one);
        QApplication::sendEvent(focused(), &down);
        QKeyEvent up(QEvent::KeyRelease, c.unicode() < 0x80 ? key : 0, Qt::NoModifier, one);
        // The key may have closed the screen (its last digit, say): the release goes nowhere.
        if (QWidget* w = focused())
            QApplication::sendEvent(w, &up);
    }
}

// Each value typed, then Enter, as a user fills field after field.
inline void typeAndEnter(const QStringList& values) {
    for (const QString& v : values) {
        type(v);
        press(Qt::Key_Return);
    }
}

// The focused text field emptied (its whole text selected and deleted), then `text` typed. On
// any other control `text` is just typed.
inline void retype(const QString& text) {
    if (qobject_cast<QLineEdit*>(focused())) {
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused(), Qt::Key_Delete);
    }
    type(text);
}

} // namespace qvoj::test
