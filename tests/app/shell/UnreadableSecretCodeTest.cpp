// A settings file that holds no Secret Code the program can verify: "Add New Client", the
// supervisor screen and an interrupted test waiting at start-up each say so before anything
// starts; Options, "Change Secret Code..." sets a code that a later start accepts; and a test
// that finishes while no code can be verified ends behind the message, never in a loop.
#include "app/shell/Module1.h"
#include "core/shell/SecretCode.h"
#include "core/testing/InterruptedTest.h"
#include "support/ClientsOnFile.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"
#include "support/ShippedBank.h"

#include <QLineEdit>
#include <QMenu>
#include <filesystem>

using namespace qvoj;
using namespace qvoj::test;

namespace {

void damageSecretCode(SettingsFile& settings) {
    settings.write("Settings", "SecretCodeHash", "not a hash");
}

InterruptedTest interruptedAt(int item) {
    InterruptedTest t;
    t.record = sampleClient("Ana Test");
    t.record.set(Field::Answers, std::string(kItemCount, '0'));
    t.language = "English";
    t.item = item;
    for (int i = 1; i < item && i <= kItems; ++i)
        t.itemAnswer[std::size_t(i)] = 1;
    return t;
}

bool isLockedMessage(const QString& text) {
    return text.contains(QStringLiteral("cannot be read from the settings file")) &&
           text.contains(QStringLiteral("Change Secret Code...")) &&
           text.contains(QStringLiteral("qvoj --set-secret-code"));
}

int lockedMessages(const ScriptedPrompts& prompts) {
    int n = 0;
    for (const QString& t : prompts.texts())
        n += isLockedMessage(t);
    return n;
}

// A Secret Code prompt answered with `code`.
ModalDriver::Step typeCode(const QString& code) {
    return [code](QWidget* box) {
        QTRY_VERIFY(box->isActiveWindow());
        auto* field = box->findChild<QLineEdit*>(QStringLiteral("txtInput"));
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

// After one locked message, any more mean the program asks for ever: the code is mended so
// the loop can end (at a prompt answered below), and the test fails on the count.
void endAnyLoop(Program& p, ModalDriver& driver) {
    p.prompts.onMessage = [&p](const ScriptedPrompts::Message& m) {
        if (isLockedMessage(m.text) && lockedMessages(p.prompts) > 1)
            StoreSecretCode(p.settings, "K");
    };
    driver.then(typeCode(QStringLiteral("K")));
}

void settle(Program& p) {
    QTest::qWait(20);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    Q_UNUSED(p);
}

} // namespace

class UnreadableSecretCodeTest : public QObject {
    Q_OBJECT

private slots:
    void nothingBehindTheCodeStartsUntilOneIsSetFromTheMenu() {
        Program p(clientNames(2));
        installShippedBank(p.programDir.path());
        damageSecretCode(p.settings);
        const std::string recovery = p.dataDir.file("DATA401.R01");
        p.dataDir.write("DATA401.R01", EncodeInterruptedTest(interruptedAt(30), p.recoverySeal()));
        QStringList opened;
        for (const auto& [id, name] : {std::pair{ScreenId::SelectEntryMethod, "entry method"},
                                       std::pair{ScreenId::SupervisorOptions, "supervisor"}})
            p.screens.registerScreen(
                id, [&opened, name = QString::fromLatin1(name)](QWidget*, ClientSession*) {
                    opened << name;
                    return ScreenOutcome{};
                });
        ModalDriver none; // no prompt may open
        QVERIFY(p.start());
        settle(p);

        // The interrupted test: told once, not offered, kept for a later start.
        QCOMPARE(p.prompts.shown.size(), 1);
        QVERIFY(isLockedMessage(p.prompts.shown[0].text));
        QVERIFY(std::filesystem::exists(recovery));

        // "Add New Client" and "Supervisor Options", from the keyboard.
        for (int choice : {1, 2}) {
            p.choice(choice)->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(lockedMessages(p.prompts), 1 + choice);
        }
        QVERIFY(opened.isEmpty());
        QCOMPARE(none.handled(), 0);

        // Options, "Change Secret Code...": no current code to ask for, the new one twice.
        ModalDriver driver;
        driver.then(typeCode(QStringLiteral("new1")));
        driver.then(typeCode(QStringLiteral("new1")));
        QTest::keyClick(p.menu.get(), Qt::Key_O, Qt::AltModifier);
        QMenu* options = p.menu->findChild<QMenu*>(QStringLiteral("mnuAudio"));
        QTRY_VERIFY(options->isVisible());
        QTest::keyClick(options, Qt::Key_S);
        QTRY_COMPARE(driver.pending(), 0);
        settle(p);
        QVERIFY(p.prompts.texts().value(3).contains(QStringLiteral("no current code to ask")));
        QCOMPARE(p.prompts.texts().value(4), QStringLiteral("The Secret Code has been changed."));

        // A later start: the new code is the code, and the new client starts.
        SettingsFile again(p.programDir.file("qvoj.ini"));
        QVERIFY(!SecretCodeLocked(again));
        QVERIFY(SecretCodeMatches(again, "NEW1"));
        QVERIFY(!SecretCodeMatches(again, "K"));
        p.prompts.shown.clear();
        p.prompts.answer({QMessageBox::Cancel}); // the interrupted test: decided next time
        QVERIFY(p.start());
        settle(p);
        QVERIFY(p.prompts.texts().value(0).startsWith(QStringLiteral("The on-screen test of")));
        p.choice(1)->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(opened, QStringList{"entry method"});
        QCOMPARE(lockedMessages(p.prompts), 0);
    }

    void aNewClientsFinishedTestEndsBehindTheMessageNotInALoop() {
        Program p(clientNames(2));
        installShippedBank(p.programDir.path());
        p.screens.registerScreen(ScreenId::ClientInfo, [&p](QWidget*, ClientSession* client) {
            StartNewClient(p.state, "03/04/2026");
            (void)client;
            return ScreenOutcome{StepEnd::Proceed};
        });
        p.screens.registerScreen(ScreenId::CourtHistory, [](QWidget*, ClientSession*) {
            return ScreenOutcome{StepEnd::Proceed};
        });
        p.screens.registerScreen(ScreenId::SelectLanguage, [](QWidget*, ClientSession*) {
            return ScreenOutcome{StepEnd::Proceed};
        });
        // The client answers every item; meanwhile the settings file loses its code.
        p.screens.registerScreen(ScreenId::PresentQA, [&p](QWidget*, ClientSession* client) {
            client->finishTest(ItemAnswerArray{});
            damageSecretCode(p.settings);
            return ScreenOutcome{StepEnd::Proceed, true};
        });
        QVERIFY(p.start());
        ModalDriver driver;
        driver.then([](QWidget* w) { // "Administer Test to Client"
            QTRY_VERIFY(w->isActiveWindow() && focused());
            QTimer::singleShot(0, [] { press(Qt::Key_Return); });
        });
        endAnyLoop(p, driver);
        p.choice(1)->setFocus();
        press(Qt::Key_Return);

        QCOMPARE(lockedMessages(p.prompts), 1);
        QCOMPARE(driver.pending(), 1); // no Secret Code prompt was shown
        QCOMPARE(p.state.ClientCount, 3);
    }

    void aResumedTestEndsBehindTheMessageNotInALoop() {
        Program p(clientNames(1));
        installShippedBank(p.programDir.path());
        p.dataDir.write("DATA401.R01", EncodeInterruptedTest(interruptedAt(30), p.recoverySeal()));
        p.screens.registerScreen(ScreenId::PresentQA, [&p](QWidget*, ClientSession* client) {
            client->finishTest(ItemAnswerArray{});
            damageSecretCode(p.settings);
            return ScreenOutcome{StepEnd::Proceed, true};
        });
        p.prompts.answer({QMessageBox::Yes});
        ModalDriver driver;
        driver.then(typeCode(QStringLiteral("K"))); // before the test is resumed
        endAnyLoop(p, driver);
        QVERIFY(p.start());
        QTRY_COMPARE(p.state.ClientCount, 2);
        settle(p);

        QCOMPARE(lockedMessages(p.prompts), 1);
        QCOMPARE(driver.pending(), 1);
        QVERIFY(!std::filesystem::exists(p.dataDir.file("DATA401.R01")));
    }
};

QVOJ_SCREEN_TEST(UnreadableSecretCodeTest)
#include "UnreadableSecretCodeTest.moc"
