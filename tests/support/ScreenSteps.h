#pragma once
// A flow through the real screens: each step runs on the next modal window, which must be the
// screen named, once it is active with a control focused. A step that fails closes its window,
// so the flow (and the test) goes on to report it.
#include "support/Keyboard.h"
#include "support/ModalDriver.h"

#include <QDialog>
#include <functional>

namespace qvoj::test {

inline void step(ModalDriver& driver, const char* screen, std::function<void(QWidget*)> keys) {
    driver.then([screen, keys](QWidget* w) {
        QTRY_VERIFY(w->isActiveWindow() && focused());
        QCOMPARE(w->objectName(), QString::fromLatin1(screen));
        keys(w);
        if (QTest::currentTestFailed() && w->isVisible())
            static_cast<QDialog*>(w)->done(QDialog::Rejected);
    });
}

} // namespace qvoj::test
