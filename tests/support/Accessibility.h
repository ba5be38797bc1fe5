#pragma once
// What a screen reader finds on a screen: every control a user can reach with the keyboard
// has an accessible name, and where the screen has a help line (MsgPanel), focusing a control
// puts its accessible description on that line, so the reader speaks the help text.
//
//   const QStringList problems = accessibilityProblems(screen);
//   QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace qvoj::test {

inline QString accessibleText(QWidget* w, QAccessible::Text kind) {
    QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(w);
    return ai ? ai->text(kind) : QString();
}

// The screen must be shown and active. Moves the focus through every control it checks.
inline QStringList accessibilityProblems(QWidget* screen) {
    QStringList problems;
    auto* help = screen->findChild<QLabel*>(QStringLiteral("MsgPanel"));
    QList<QWidget*> controls;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(screen) && w->isEnabled() &&
            !w->focusProxy())
            controls << w;
    }
    for (QWidget* w : controls) {
        const QString what = QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                           QString::fromLatin1(w->metaObject()->className()));
        if (accessibleText(w, QAccessible::Name).trimmed().isEmpty())
            problems << what + QStringLiteral(": no accessible name");
        if (!help)
            continue;
        const QString description = accessibleText(w, QAccessible::Description);
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (!w->hasFocus())
            continue; // a control that passes the focus on (an empty list) says nothing itself
        if (description.isEmpty())
            problems << what + QStringLiteral(": no accessible description");
        else if (help->text() != description)
            problems << what + QStringLiteral(": help line \"%1\", description \"%2\"")
                                   .arg(help->text(), description);
    }
    return problems;
}

} // namespace qvoj::test
