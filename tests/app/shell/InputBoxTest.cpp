// The input box and the Secret Code prompt, driven through their real windows.
#include "app/shell/Password.h"
#include "app/shell/frmMyInputBox.h"
#include "core/shell/SecretCode.h"
#include "core/shell/SecretCodeGuard.h"
#include "core/shell/Settings.h"
#include "support/ModalDriver.h"
#include "support/ScreenTestMain.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qvoj;
using qvoj::test::ModalDriver;
using qvoj::test::ScriptedPrompts;

namespace {

// A marker rather than text to type: `answer` and the secretCode lambdas press Escape when they
// see it.
const QString kEsc = QStringLiteral("<Esc>");
// The exact wrong-code message, compared at the end of secretCode and in
// storedSecretCodeReplacesTheDefault.
const QString kWrong = QStringLiteral("Incorrect Secret Code.  Please try again.");

// Finds the input field by its object name, so renaming `txtInput` in the form breaks every test
// here.
QLineEdit* field(QWidget* box) {
    return box->findChild<QLineEdit*>(QStringLiteral("txtInput"));
}

// Types `entry` into the box and presses Enter, or presses Esc for kEsc.
void answer(QWidget* box, const QString& entry) {
    if (entry == kEsc) {
        QTest::keyClick(field(box), Qt::Key_Escape);
        return;
    }
    // Clearing first means `entry` replaces any text left in the field instead of being appended
    // to it.
    field(box)->clear();
    QTest::keyClicks(field(box), entry);
    QTest::keyClick(field(box), Qt::Key_Return);
}

// What one opening of the box showed, captured just before the entry is accepted or cancelled.
struct BoxSeen {
    QString caption;
    QString help;
    QLineEdit::EchoMode echo;
    int maxLength;
    QString shown; // what the field displayed before Enter
};

} // namespace

class InputBoxTest : public QObject {
    Q_OBJECT

private slots:
    void acceptsTheEntryAndKeepsItsProperties() {
        ScriptedPrompts prompts;
        frmMyInputBox box(prompts);
        // A limit of 5 makes the field cut the typed "abcdefg" to "abcde", as the final compare
        // expects.
        box.setInputLength(5);
        box.setHelpMessage(QStringLiteral("Type a word."));
        box.setCaption(QStringLiteral("A caption"));

        ModalDriver driver;
        QString title, help;
        int maxLength = 0;
        // The queued function runs against the open window while showModal blocks, and captures
        // what the checks below need.
        driver.then([&](QWidget* w) {
            title = w->windowTitle();
            help = w->findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text();
            maxLength = field(w)->maxLength();
            answer(w, QStringLiteral("abcdefg"));
        });
        box.showModal();

        QCOMPARE(title, QStringLiteral("A caption"));
        QCOMPARE(help, QStringLiteral("Type a word."));
        QCOMPARE(maxLength, 5);
        QCOMPARE(box.InputValue(), QStringLiteral("abcde"));
        QVERIFY(!box.Cancelled());
        // A non-empty entry is accepted without any prompt.
        QVERIFY(prompts.shown.isEmpty());
    }

    void emptyEntryAsksAgainInTheSameBox_data() {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("text");
        // The password flag picks which "Input required" text is expected; the title, icon and Ok
        // button stay the same.
        QTest::newRow("data") << false << QStringLiteral("Please enter the required data.");
        QTest::newRow("password") << true << QStringLiteral("Please enter the required password.");
    }
    void emptyEntryAsksAgainInTheSameBox() {
        QFETCH(bool, password);
        QFETCH(QString, text);
        ScriptedPrompts prompts;
        frmMyInputBox box(prompts);
        box.setPasswordInput(password);

        ModalDriver driver;
        bool stillOpen = false, fieldFocused = false;
        driver.then([&](QWidget* w) {
            // Enter on an empty field must raise the prompt but leave the box open with the focus
            // back in the field.
            QTest::keyClick(field(w), Qt::Key_Return);
            stillOpen = w->isVisible();
            fieldFocused = field(w)->hasFocus();
            answer(w, QStringLiteral("x"));
        });
        box.showModal();

        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].icon, Prompts::Icon::Question);
        QCOMPARE(prompts.shown[0].title, QStringLiteral("Input required"));
        QCOMPARE(prompts.shown[0].text, text);
        QCOMPARE(prompts.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(stillOpen);
        QVERIFY(fieldFocused);
        QCOMPARE(box.InputValue(), QStringLiteral("x"));
        QVERIFY(!box.PasswordInput()); // reset when the box closes
    }

    // Four showModal calls use up the four queued functions in order. "first" is accepted. Esc
    // with "second" typed sets Cancelled but keeps "first". Cancel Input with "third" typed does
    // the same. "fourth" is accepted and clears Cancelled again.
    void cancelKeepsTheLastValueAndIsResetAtTheNextLoad() {
        ScriptedPrompts prompts;
        frmMyInputBox box(prompts);
        ModalDriver driver;
        driver.then([](QWidget* w) { answer(w, QStringLiteral("first")); });
        driver.then([](QWidget* w) {
            QTest::keyClicks(field(w), QStringLiteral("second"));
            answer(w, kEsc);
        });
        driver.then([](QWidget* w) {
            // Enter on the focused "Cancel Input" takes that choice, not the default one.
            QTest::keyClicks(field(w), QStringLiteral("third"));
            // `cmdMenuChoice1` is the box's second choice, which this test treats as Cancel Input.
            auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice1"));
            cancel->setFocus();
            QTest::keyClick(cancel, Qt::Key_Return);
        });
        driver.then([](QWidget* w) { answer(w, QStringLiteral("fourth")); });

        box.showModal();
        QCOMPARE(box.InputValue(), QStringLiteral("first"));
        box.showModal();
        QVERIFY(box.Cancelled());
        QCOMPARE(box.InputValue(), QStringLiteral("first"));
        box.showModal();
        QVERIFY(box.Cancelled());
        QCOMPARE(box.InputValue(), QStringLiteral("first"));
        box.showModal();
        QVERIFY(!box.Cancelled());
        QCOMPARE(box.InputValue(), QStringLiteral("fourth"));
    }

    void secretCode_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("wrongMessages");
        // As the rows expect, "K" and "k" are accepted with fresh settings. A trailing blank or a
        // doubled code counts as wrong. Twelve K's are cut to eight, which is wrong, so one wrong
        // message follows before Esc.
        QTest::newRow("upper case") << QStringList{"K"} << true << 0;
        QTest::newRow("lower case") << QStringList{"k"} << true << 0;
        QTest::newRow("code and a blank") << QStringList{"K ", "K"} << true << 1;
        QTest::newRow("code twice") << QStringList{"KK", "k"} << true << 1;
        QTest::newRow("Esc") << QStringList{kEsc} << false << 0;
        QTest::newRow("cancel after a wrong code") << QStringList{"X", kEsc} << false << 1;
        QTest::newRow("two wrong attempts") << QStringList{"A", "B", "k"} << true << 2;
        QTest::newRow("cut at 8 characters") << QStringList{"KKKKKKKKKKKK", kEsc} << false << 1;
    }
    void secretCode() {
        QFETCH(QStringList, entries);
        QFETCH(bool, result);
        QFETCH(int, wrongMessages);
        qvoj::test::TempDir dir;
        SettingsFile settings(dir.file("qvoj.ini"));
        ScriptedPrompts prompts;

        ModalDriver driver;
        QList<BoxSeen> seen;
        for (const QString& entry : entries) {
            // `entry` is captured by value because the loop variable changes before the function
            // runs; `seen` is captured by reference so the results remain after the call.
            driver.then([&seen, entry](QWidget* w) {
                QLineEdit* f = field(w);
                // For Esc nothing is typed, so the snapshot shows an empty field.
                if (entry != kEsc)
                    QTest::keyClicks(f, entry);
                seen.append({w->windowTitle(),
                             w->findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text(),
                             f->echoMode(), f->maxLength(), f->displayText()});
                if (entry == kEsc)
                    QTest::keyClick(f, Qt::Key_Escape);
                else
                    QTest::keyClick(f, Qt::Key_Return);
            });
        }

        QCOMPARE(AskSecretCode(prompts, settings), result);
        // No queued functions are left, so the box opened exactly once per entry.
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(seen.size(), entries.size());
        for (int i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].caption, QStringLiteral("Secret Code"));
            QCOMPARE(seen[i].help,
                     QStringLiteral("Enter the Secret Code to continue.  For "
                                    "security, asterisks (*) will show as you type."));
            QCOMPARE(seen[i].echo, QLineEdit::Password); // every time, not only the first
            QCOMPARE(seen[i].maxLength, 8);
            // The field shows one asterisk per character kept. For example, "KKKKKKKKKKKK" is cut
            // to 8 and shows "********".
            const QString typed = entries[i] == kEsc ? QString() : entries[i].left(8);
            QCOMPARE(seen[i].shown, QString(typed.size(), QLatin1Char('*')));
        }
        QCOMPARE(prompts.shown.size(), wrongMessages);
        for (const auto& m : prompts.shown) {
            QCOMPARE(m.icon, Prompts::Icon::Critical);
            QCOMPARE(m.title, QStringLiteral("Secret Code"));
            QCOMPARE(m.text, kWrong);
            QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    void emptySecretCodeAsksForThePasswordNotTheCode() {
        qvoj::test::TempDir dir;
        SettingsFile settings(dir.file("qvoj.ini"));
        ScriptedPrompts prompts;
        ModalDriver driver;
        driver.then([](QWidget* w) {
            QTest::keyClick(field(w), Qt::Key_Return);
            answer(w, QStringLiteral("k"));
        });
        // The empty Enter gives only the "Input required" password text, not a wrong-code message,
        // and then "k" is accepted.
        QVERIFY(AskSecretCode(prompts, settings));
        QCOMPARE(prompts.texts(), QStringList{"Please enter the required password."});
    }

    void damagedSettingsLockTheSupervisorFunctionsAndSayHowToSetTheCode() {
        qvoj::test::TempDir dir;
        // An unclosed section header and a cut-off hash value make the settings file unreadable.
        dir.write("qvoj.ini", "[Settings\nSecretCodeHash=$argon2id$v=19$cut\n");
        SettingsFile settings(dir.file("qvoj.ini"));
        ScriptedPrompts prompts;
        ModalDriver driver;
        driver.then([](QWidget* w) { answer(w, kEsc); }); // only if a box wrongly opens
        QVERIFY(!AskSecretCode(prompts, settings));
        // handled() being 0 shows that no box opened at all; the only output is the critical
        // message naming the file and the command to run.
        QCOMPARE(driver.handled(), 0);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].icon, Prompts::Icon::Critical);
        QCOMPARE(prompts.shown[0].title, QStringLiteral("Secret Code"));
        QVERIFY(prompts.shown[0].text.contains(QString::fromStdString(dir.file("qvoj.ini"))));
        QVERIFY(prompts.shown[0].text.contains(QStringLiteral("qvoj --set-secret-code")));
    }

    void afterThreeWrongCodesTheNextTryCountsDownFirst() {
        qvoj::test::TempDir dir;
        SettingsFile settings(dir.file("qvoj.ini"));
        // Stores the default code, so "k" is accepted at the end.
        StoreDefaultSecretCode(settings);
        const auto waitText = [](QWidget* w) {
            return w->findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text();
        };
        const auto okButton = [](QWidget* w) {
            return w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"));
        };

        // Five wrong codes just now: four seconds to wait, shown, with nothing to type into.
        settings.write("Settings", "SecretCodeTries", "5 " + std::to_string(SecondsNow()));
        // The value written above is a count of wrong codes followed by the time they were
        // counted, in seconds.
        ScriptedPrompts prompts;
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            QVERIFY2(waitText(w).startsWith(
                         QStringLiteral("Too many incorrect Secret Codes.  Please wait ")),
                     qPrintable(waitText(w)));
            QVERIFY(waitText(w).endsWith(QStringLiteral("seconds before trying again.")));
            QVERIFY(!field(w)->isEnabled());
            QVERIFY(!okButton(w)->isEnabled());
            QTest::keyClick(w, Qt::Key_Return); // nothing to accept yet
            QVERIFY(w->isVisible());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        // Escape during the wait returns false without any prompt.
        QVERIFY(!AskSecretCode(prompts, settings));
        QVERIFY(prompts.shown.isEmpty());

        // Three: one second, then the box takes the code as usual, and the count is cleared.
        settings.write("Settings", "SecretCodeTries", "3 " + std::to_string(SecondsNow()));
        driver.then([&](QWidget* w) {
            QVERIFY(!field(w)->isEnabled());
            // Waits up to 3 seconds for the one-second delay to end and the field to be enabled
            // again.
            QTRY_VERIFY_WITH_TIMEOUT(field(w)->isEnabled(), 3000);
            QCOMPARE(waitText(w), QStringLiteral("Enter the Secret Code to continue.  For "
                                                 "security, asterisks (*) will show as you type."));
            QVERIFY(field(w)->hasFocus());
            answer(w, QStringLiteral("k"));
        });
        QVERIFY(AskSecretCode(prompts, settings));
        // A correct code resets the stored count and time to "0 0".
        QCOMPARE(settings.value("Settings", "SecretCodeTries"), std::optional<std::string>("0 0"));
    }

    void storedSecretCodeReplacesTheDefault() {
        qvoj::test::TempDir dir;
        SettingsFile settings(dir.file("qvoj.ini"));
        StoreSecretCode(settings, "Owl7");
        ScriptedPrompts prompts;
        ModalDriver driver;
        // Once a code is stored, "K" is wrong, and the lower-case "owl7" matches "Owl7".
        driver.then([](QWidget* w) { answer(w, QStringLiteral("K")); });
        driver.then([](QWidget* w) { answer(w, QStringLiteral("owl7")); });
        QVERIFY(AskSecretCode(prompts, settings));
        QCOMPARE(prompts.texts(), QStringList{kWrong});
    }
};

QVOJ_SCREEN_TEST(InputBoxTest)
#include "InputBoxTest.moc"
