// The titles the window manager receives are exactly the screens' own: nothing appended, nothing
// cut, and a box that has no title of its own shows the program's. Offscreen windows have no
// window manager, so this test runs on a private X server (Xvfb) and reads each window's
// _NET_WM_NAME from it.
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/frmDriveSelect.h"
#include "app/shell/frmMyInputBox.h"
#include "support/ModalDriver.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramFixture.h"

#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

class WindowTitleTest : public QObject {
    Q_OBJECT

private slots:
    void titlesAreTheScreensOwn() {
#ifndef QVOJ_HAVE_X11
        QSKIP("built without Xlib");
#endif
        Program p(clientNames(1));
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QCOMPARE(titleOnTheServer(p.menu.get()), QStringLiteral("Quovara - Juvenile"));
        QVERIFY(!QApplication::windowIcon().isNull());

        ModalDriver driver;
        QString box, input, drive;
        MessageBoxPrompts prompts(p.menu.get());
        driver.then([&](QWidget* w) {
            box = titleOnTheServer(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        prompts.message(Prompts::Icon::Question, QStringLiteral("Input required"),
                        QStringLiteral("Please enter the required data."), QMessageBox::Ok,
                        QMessageBox::NoButton);
        QCOMPARE(box, QStringLiteral("Input required"));

        // The first start's questions have no title of their own: the program's, not its
        // short name.
        driver.then([&](QWidget* w) {
            box = titleOnTheServer(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        prompts.message(Prompts::Icon::Question, QString(),
                        QStringLiteral("No test information found on drive A:, would you like to "
                                       "try another drive?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        QCOMPARE(box, QStringLiteral("Quovara - Juvenile"));

        frmMyInputBox inputBox(prompts);
        inputBox.setCaption(QStringLiteral("Secret Code"));
        driver.then([&](QWidget* w) {
            input = titleOnTheServer(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        inputBox.showModal(p.menu.get());
        QCOMPARE(input, QStringLiteral("Secret Code"));

        frmDriveSelect driveDialog(prompts, p.menu.get());
        driver.then([&](QWidget* w) {
            drive = titleOnTheServer(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        driveDialog.exec();
        QCOMPARE(drive, QStringLiteral("Please Select Drive "));
    }
};

QVOJ_SCREEN_TEST_ON_DISPLAY(WindowTitleTest, DisplayOptions{})
#include "WindowTitleTest.moc"
