#pragma once
// A flow through the real screens: each step runs on the next modal window, which must be the
// screen named, once it is active with a control focused. A step that fails closes its window,
// so the flow (and the test) goes on to report it.
#include "support/Keyboard.h"
#include "support/ModalDriver.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>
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

// The Secret Code typed into its prompt, and Enter.
inline void typeSecretCode(QWidget* box, const QString& code = QStringLiteral("K")) {
    auto* field = box->findChild<QLineEdit*>(QStringLiteral("txtInput"));
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

// What is typed for a new client on the client information and court history screens.
struct NewClientKeys {
    QString name;
    QString id;
    QString dateOfBirth = QStringLiteral("09151982");
    QStringList info = {"16", "1", "4", "5"}; // age, sex, race, education
    QStringList court = {"8", "1", "0", "02", "0", "0", "5", "0", "3", "04"};
};

// The client information and the court history of a new client typed, each screen ended with
// "Information OK".
inline void typeNewClient(ModalDriver& driver, const NewClientKeys& c) {
    step(driver, "frmClientInfo", [c](QWidget*) {
        typeAndEnter(QStringList{c.name} + c.info);
        type(c.id);
        press(Qt::Key_Tab);
        type(c.dateOfBirth);
        for (int i = 0; i < 6; ++i) // back through the fields to "Information OK", chosen
            press(Qt::Key_Return);
    });
    step(driver, "frmCourtHistory", [c](QWidget*) {
        typeAndEnter(c.court);
        press(Qt::Key_Return); // "Information OK"
    });
}

} // namespace qvoj::test
