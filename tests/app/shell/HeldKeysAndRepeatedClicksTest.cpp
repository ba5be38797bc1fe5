// A choice is made by a press of its own: the second half of a double click that opened a
// screen or a box chooses nothing on it, and a held key's repeats choose nothing on what its
// first press brought up (a screen's default choice, a message box). And a box with no title
// of its own shows the program's, as wide as its title needs.
#include "app/shell/ModalScreen.h"
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/TitleBar.h"
#include "support/ModalDriver.h"
#include "support/Presses.h"
#include "support/ScreenTestMain.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// Screen A: its choice opens screen B over it. B has a field (with the focus) and the choices
// "Stay" (which does nothing) and "Close" (its default choice, taken by Enter in the field).
struct TwoScreens {
    ModalScreen a{nullptr, QStringLiteral("frmA"), QStringLiteral("Screen A")};
    ModalDriver driver;
    int bClosedBy = -1;

    TwoScreens() {
        a.choices().add(QStringLiteral("Open B"));
        a.setDefaultChoice(0);
        QObject::connect(&a.choices(), &MenuChoices::chosen, &a, [this] {
            ModalScreen b(nullptr, QStringLiteral("frmB"), QStringLiteral("Screen B"), &a);
            auto* field = new QLineEdit(b.frame());
            b.choices().add(QStringLiteral("Stay"))->setParent(b.frame());
            b.choices().add(QStringLiteral("Close"))->setParent(b.frame());
            b.setDefaultChoice(1);
            field->setFocus();
            QObject::connect(&b.choices(), &MenuChoices::chosen, &b, [this, &b](int i) {
                if (i == 1) {
                    bClosedBy = i;
                    b.finish(true);
                }
            });
            b.run();
        });
        a.show();
        a.activateWindow();
        QApplication::setActiveWindow(&a);
        (void)QTest::qWaitForWindowActive(&a);
    }

    static QPushButton* choice(QWidget* screen, int i) {
        return screen->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
    }
};

} // namespace

class HeldKeysAndRepeatedClicksTest : public QObject {
    Q_OBJECT

private slots:
    void theSecondHalfOfADoubleClickChoosesNothingOnTheScreenItOpened() {
        TwoScreens s;
        bool stayed = false;
        s.driver.then([&](QWidget* b) {
            secondHalfOfDoubleClick(TwoScreens::choice(b, 1));
            stayed = b->isVisible();
            if (b->isVisible())
                click(TwoScreens::choice(b, 1)); // a click of its own, a moment later
        });
        firstHalfOfDoubleClick(TwoScreens::choice(&s.a, 0));
        QCOMPARE(s.driver.pending(), 0);
        QVERIFY(stayed);
        QCOMPARE(s.bClosedBy, 1);
    }

    void aHeldEnterChoosesOnlyOnTheScreenItWentDownOn() {
        TwoScreens s;
        bool stayed = false;
        s.driver.then([&](QWidget* b) {
            QTRY_VERIFY(b->isActiveWindow());
            keyRepeats(Qt::Key_Return, QStringLiteral("\r"), 3);
            stayed = b->isVisible();
            if (b->isVisible())
                TwoScreens::choice(b, 1)->click();
        });
        TwoScreens::choice(&s.a, 0)->setFocus();
        QTest::keyClick(&s.a, Qt::Key_Return);
        QCOMPARE(s.driver.pending(), 0);
        QVERIFY(stayed);
    }

    void aBoxIsAnsweredByAPressOfItsOwn() {
        QWidget window;
        window.show();
        MessageBoxPrompts boxes(&window);
        Prompts& prompts = boxes;
        ModalDriver driver;
        bool stayedForRepeats = false, stayedForTheSecondHalf = false;
        driver.then([&](QWidget* box) {
            keyRepeats(Qt::Key_Return, QStringLiteral("\r"), 3);
            stayedForRepeats = box->isVisible();
            if (box->isVisible())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        prompts.message(Prompts::Icon::Information, QStringLiteral("Data Verification"),
                        QStringLiteral("Data Verification complete."), QMessageBox::Ok);
        QVERIFY(stayedForRepeats);
        QCOMPARE(driver.pending(), 0);

        // The click that brought the box up went down just before: its second half lands on
        // the box's button.
        driver.then([&](QWidget* box) {
            auto* ok = static_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
            secondHalfOfDoubleClick(ok);
            stayedForTheSecondHalf = box->isVisible();
            if (box->isVisible())
                click(ok);
        });
        firstHalfOfDoubleClick(&window);
        prompts.message(Prompts::Icon::None, QStringLiteral("Presentation Note"),
                        QStringLiteral("You have completed this part of the test."),
                        QMessageBox::Ok);
        QVERIFY(stayedForTheSecondHalf);
        QCOMPARE(driver.pending(), 0);
    }

    void aBoxWithoutATitleShowsTheProgramsAsWideAsItNeeds() {
        MessageBoxPrompts boxes;
        Prompts& prompts = boxes;
        ModalDriver driver;
        QString title;
        int width = 0;
        driver.then([&](QWidget* box) {
            title = box->windowTitle();
            width = box->width();
            QTest::keyClick(box, Qt::Key_Return);
        });
        prompts.message(Prompts::Icon::Question, QString(), QStringLiteral("Yes?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(title, kProgramTitle);
        QVERIFY2(width >= titleBarWidth(title), qPrintable(QString::number(width)));
    }
};

QVOJ_SCREEN_TEST(HeldKeysAndRepeatedClicksTest)
#include "HeldKeysAndRepeatedClicksTest.moc"
