// Every control of every screen of the shell can be named by a screen reader, and the help
// line says what the focused control's accessible description says.
#include "support/Accessibility.h"

#include "app/shell/frmAbout.h"
#include "app/shell/frmDriveSelect.h"
#include "app/shell/frmMyInputBox.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"

#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void mainMenu() {
        Program p(clientNames(3));
        QVERIFY(p.start(MainMenuOptions{true, 5, false})); // with the maintenance command
        const QStringList problems = accessibilityProblems(p.menu.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void inputBox() {
        ScriptedPrompts prompts;
        // Prompts are scripted, so nothing real is shown.
        frmMyInputBox box(prompts);
        box.setCaption(QStringLiteral("Secret Code"));
        box.setHelpMessage(QStringLiteral("Enter the Secret Code to continue."));
        ModalDriver driver;
        QStringList problems;
        driver.then([&](QWidget* w) {
            problems = accessibilityProblems(w);
            // The help message must reach a screen reader as txtInput's accessible description.
            QCOMPARE(accessibleText(w->findChild<QWidget*>(QStringLiteral("txtInput")),
                                    QAccessible::Description),
                     QStringLiteral("Enter the Secret Code to continue."));
            // Esc closes the box, so showModal returns.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        box.showModal();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void driveDialogAndAboutBox() {
        ScriptedPrompts prompts;
        // The third argument supplies the places the dialog lists; here that is the one home
        // folder.
        frmDriveSelect drive(prompts, nullptr, [] {
            return QList<DrivePlace>{{QStringLiteral("Home"), QDir::homePath(), false}};
        });
        frmAbout about;
        // About mode, shown without a modal loop, so it can be checked right here.
        about.setSplash(false);
        // Each window is shown, made active, checked and hidden in turn; the casts give the
        // initializer list one element type.
        for (QWidget* w : {static_cast<QWidget*>(&drive), static_cast<QWidget*>(&about)}) {
            w->show();
            QApplication::setActiveWindow(w);
            const QStringList problems = accessibilityProblems(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            w->hide();
        }
    }
};

QVOJ_SCREEN_TEST(AccessibilityTest)
#include "AccessibilityTest.moc"
