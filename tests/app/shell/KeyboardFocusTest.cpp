// The keyboard comes back to the main menu when the screens of a choice close, measured as a
// user meets it: on an X server of the test's own with a window manager, the keys typed
// through the server from a second connection, as a user types them, into whatever window has
// the keyboard. Two flows that close two screens and a box in a row: verification from the
// supervisor screen, and a new client keyed from an answer sheet. Each runs several times
// (QVOJ_FOCUS_RUNS, 2 by default; each run takes a few seconds), because a lost keyboard
// depends on the order in which the window manager hears of the closing windows.
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramFixture.h"
#include "support/ShippedBank.h"

#include <QDialog>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace qvoj;
using namespace qvoj::test;

namespace {

constexpr int kAddChoice = 1;
constexpr int kSupervisorChoice = 2;

int runs() {
    const int n = qEnvironmentVariableIntValue("QVOJ_FOCUS_RUNS");
    return n > 0 ? n : 2;
}

// What the user does and sees; the first thing that is not as expected, or "".
using Script = std::function<QString(XUser&)>;

// Waits (as a user looks) for the window titled `title` to have the keyboard, and a moment
// more, as a user takes before typing.
#define EXPECT_FOCUS_ON(user, title)                                                               \
    do {                                                                                           \
        if (!(user).waitForFocusOn(title))                                                         \
            return QStringLiteral("waited for \"%1\" to have the keyboard; \"%2\" has it")         \
                .arg(title, (user).focusedTitle());                                                \
        QThread::msleep(100);                                                                      \
    } while (false)

const QString kMenu = QStringLiteral("Quovara - Juvenile");

QString verifyFromTheSupervisorScreen(XUser& u) {
    EXPECT_FOCUS_ON(u, kMenu);
    u.key("Return"); // "Supervisor Options"
    EXPECT_FOCUS_ON(u, QStringLiteral("Supervisor Options"));
    u.key("v", /*shift=*/false, /*alt=*/true); // the "Verify Data" tab
    QThread::msleep(100);
    u.key("Return"); // "Execute Selection"
    EXPECT_FOCUS_ON(u, QStringLiteral("Secret Code"));
    u.type(QStringLiteral("k"));
    u.key("Return");
    EXPECT_FOCUS_ON(u, QStringLiteral("Test Data Input Verification"));
    u.type(QString(kItemCount, QLatin1Char('0'))); // as stored: no corrections
    EXPECT_FOCUS_ON(u, QStringLiteral("Data Verification."));
    u.key("Return");
    EXPECT_FOCUS_ON(u, kMenu);
    return QString();
}

QString keyANewClientFromItsAnswerSheet(XUser& u) {
    EXPECT_FOCUS_ON(u, kMenu);
    u.key("Return"); // "Add New Client"
    EXPECT_FOCUS_ON(u, QStringLiteral("Entry Method"));
    u.key("Down");
    u.key("Return"); // "Enter Test Data from Answer Sheet"
    EXPECT_FOCUS_ON(u, QStringLiteral("Client Information"));
    for (const char* value : {"pat", "15", "1", "2", "3"}) {
        u.type(QString::fromLatin1(value));
        u.key("Return");
    }
    u.type(QStringLiteral("n")); // the ID
    u.key("Tab");
    u.type(QStringLiteral("n")); // the date of birth
    for (int i = 0; i < 6; ++i)  // back through the fields to "Information OK", chosen
        u.key("Return");
    EXPECT_FOCUS_ON(u, QStringLiteral("Court History"));
    for (const char* count : {"n", "0", "0", "0", "0", "0", "0", "0", "0", "0"}) {
        u.type(QString::fromLatin1(count));
        u.key("Return");
    }
    u.key("Return"); // "Information OK"
    EXPECT_FOCUS_ON(u, QStringLiteral("Edit Client Responses"));
    u.type(QString(kItemCount, QLatin1Char('1')));
    u.key("Tab");
    u.key("Return"); // Save
    EXPECT_FOCUS_ON(u, kMenu);
    return QString();
}

} // namespace

class KeyboardFocusTest : public QObject {
    Q_OBJECT

    // One run of a flow on a program of its own, begun with the focus on `choice`.
    void run(int choice, const Script& script, int clientsAfter) {
        MessageBoxPrompts boxes;
        Program p(clientNames(2), true, &boxes);
        installShippedBank(p.programDir.path());
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        boxes.setParent(p.menu.get());
        p.choice(choice)->setFocus();

        std::atomic<bool> done = false;
        QString failure;
        // A user who gave up leaves the screens open: they are closed, so the test ends.
        QTimer giveUp;
        giveUp.setInterval(50);
        connect(&giveUp, &QTimer::timeout, [&] {
            if (done && !failure.isEmpty())
                if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    open->done(QDialog::Rejected);
        });
        giveUp.start();
        std::thread user([&] {
            XUser u;
            failure = u.connected() ? script(u) : QStringLiteral("no connection to the server");
            done = true;
        });
        while (!done)
            QTest::qWait(5);
        user.join();
        while (QApplication::activeModalWidget())
            QTest::qWait(5);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(p.state.ClientCount, clientsAfter);

        // The menu has the keyboard on the server and in the program, and keys reach it.
        QCOMPARE(windowWithTheKeyboard(), static_cast<QWidget*>(p.menu.get()));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(p.menu.get()));
        QWidget* before = QApplication::focusWidget();
        QVERIFY(before && before->window() == p.menu.get());
        XUser().key("Tab");
        QTRY_VERIFY(QApplication::focusWidget() != before);
        QCOMPARE(QApplication::focusWidget()->window(), static_cast<QWidget*>(p.menu.get()));
    }

private slots:
    void initTestCase() {
        if (!canDriveTheServer())
            QSKIP("built without Xlib's test extension: no keys can be typed through the server");
    }

    void theMenuHasTheKeyboardAfterVerification() {
        for (int i = 0; i < runs(); ++i) {
            run(kSupervisorChoice, verifyFromTheSupervisorScreen, 2);
            if (QTest::currentTestFailed()) {
                qWarning("run %d of %d", i + 1, runs());
                return;
            }
        }
    }

    void theMenuHasTheKeyboardAfterANewClientKeyedFromItsAnswerSheet() {
        for (int i = 0; i < runs(); ++i) {
            run(kAddChoice, keyANewClientFromItsAnswerSheet, 3);
            if (QTest::currentTestFailed()) {
                qWarning("run %d of %d", i + 1, runs());
                return;
            }
        }
    }
};

QVOJ_SCREEN_TEST_ON_DISPLAY(KeyboardFocusTest, (DisplayOptions{{1024, 768}, true}))
#include "KeyboardFocusTest.moc"
