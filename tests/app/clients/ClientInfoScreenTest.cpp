// The client information screen, path by path: a new client typed down the form with Enter, each
// field's Enter and key rules, the Tab order and what the help line and a screen reader get,
// editing counted over two visits up to the locked screen, a deleted name, the check of
// "Information OK", the ways out, and a write that fails.
#include "app/clients/frmClientInfo.h"
#include "app/shell/Module1.h"
#include "core/clients/ClientInfo.h"
#include "core/testing/ClientSession.h"
#include "support/Accessibility.h"
#include "support/ClientsOnFile.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ScreenTestMain.h"
#include "support/ScriptedPrompts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <cerrno>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// The control is found by the object name kept in the field's spec from infoField, so a control
// renamed on the screen makes findChild return null and the test fails at the first use.
QWidget* field(QWidget* screen, InfoField f) {
    return screen->findChild<QWidget*>(QString::fromLatin1(infoField(f).control));
}
// A list answers with its current text; any other field is taken to be a line edit, and
// displayText is read rather than text so a masked field shows its blanks, such as the date's
// __/__/____, as the user sees them.
QString textOf(QWidget* screen, InfoField f) {
    QWidget* w = field(screen, f);
    if (auto* list = qobject_cast<QComboBox*>(w))
        return list->currentText();
    return static_cast<QLineEdit*>(w)->displayText();
}
// The screen's menu buttons are numbered from 0: these tests press 0 to go on ("Information OK")
// and 1 to leave without storing.
QPushButton* choice(QWidget* screen, int i) {
    return screen->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
}
// The help line is the text of the MsgPanel label, which the screen changes with the field in
// focus and when it locks.
QString helpLine(QWidget* screen) {
    return screen->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}
// One step of the mouse wheel over `w`, down the list.
void wheelStep(QWidget* w) {
    // The wheel event is sent to the list itself, not through the focus, so a list that does not
    // have the focus still receives it; an angle delta of (0, -120) is one notch turned toward the
    // user, and there is no pixel delta.
    const QPointF at = QPointF(w->rect().center());
    QWheelEvent e(at, QPointF(w->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}
// Test strings are single bytes, read as Latin-1 so each byte above 0x7F becomes exactly one
// character.
QString latin(const char* s) {
    return QString::fromLatin1(s);
}

// One showing of the screen over a client file, with scripted messages. The client's session
// lasts as long as the showing.
struct Showing {
    // The client file and the program state the screen reads and writes.
    ClientsOnFile data;
    // Records each message the screen shows and counts its beeps; tests clear these between steps.
    ScriptedPrompts prompts;
    // Runs the queued steps on the screen once it is showing.
    ModalDriver driver;
    // Held in an optional so each run can start a new session in place of the last one.
    std::optional<ClientSession> client;

    // One client, Ann, on file by default; tests that edit work on whichever slot is current.
    explicit Showing(const std::vector<ClientRecord>& clients = {sampleClient("Ann")})
        : data(clients) {}

    // Shows the screen for the current slot (editing) or a new client; `steps` runs on it.
    // True when the screen went on.
    bool run(bool editing, std::function<void(QWidget*)> steps) {
        // emplace ends the previous showing's session before the new one starts, so two runs on
        // one Showing behave as two separate visits.
        client.emplace(data.state,
                       editing ? ClientSession::Kind::Edit : ClientSession::Kind::NewClient);
        // The steps are queued before screen.run(), which does not return until the screen closes.
        driver.then([steps](QWidget* w) {
            // Keys go to the focused widget, so the steps wait until the screen is active and
            // something in it has the focus.
            QTRY_VERIFY(w->isActiveWindow() && focused());
            steps(w);
            // A step that failed leaves the screen open: end it so the test can report.
            if (QTest::currentTestFailed() && w->isVisible())
                static_cast<QDialog*>(w)->done(QDialog::Rejected);
        });
        // The screen gets the test's state and scripted prompts, so nothing reaches a real message
        // box.
        ProgramServices services;
        services.state = &data.state;
        services.prompts = &prompts;
        frmClientInfo screen(services, *client);
        return screen.run().proceeded();
    }
};

} // namespace

class ClientInfoScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Focus starts on the name for a new client, and Enter takes it down the form: Name, Age,
    // Gender, Race, Education, ID. Tab from the ID then moves to the date, and an accepted date
    // sends the focus back to Gender.
    void aNewClientTypedDownTheFormWithEnter() {
        Showing s;
        const std::string fileBefore = s.data.file();
        const bool proceeded = s.run(false, [](QWidget* w) {
            QCOMPARE(focused(), field(w, InfoField::Name));
            type(QStringLiteral("Cara Núñez"));
            press(Qt::Key_Return);
            type(QStringLiteral("n"));
            press(Qt::Key_Return);
            // The age field puts a typed n as N.
            QCOMPARE(textOf(w, InfoField::Age), QStringLiteral("N"));
            type(QStringLiteral("2"));
            press(Qt::Key_Return);
            type(QStringLiteral("3"));
            press(Qt::Key_Return);
            type(QStringLiteral("8"));
            press(Qt::Key_Return);
            QCOMPARE(focused(), field(w, InfoField::ID));
            type(QStringLiteral("n"));
            press(Qt::Key_Tab);
            type(QStringLiteral("07082010"));
            press(Qt::Key_Return);
            QCOMPARE(focused(), field(w, InfoField::Gender)); // the date leads back to sex
            // From Gender, five Tabs pass Race, Education, ID and the date, and land on
            // "Information OK".
            for (int i = 0; i < 5; ++i)
                press(Qt::Key_Tab);
            QCOMPARE(focused(), choice(w, 0));
            press(Qt::Key_Return);
        });
        QVERIFY(proceeded);
        QVERIFY(s.prompts.shown.isEmpty());
        QCOMPARE(s.prompts.beeps, 0);
        // A new client goes to slot 2 while the count stays 1, and the file is left unchanged: the
        // record is held in memory only.
        QCOMPARE(s.data.state.CurrentClient, 2);
        QCOMPARE(s.data.state.ClientCount, 1);
        QCOMPARE(s.data.file(), fileBefore);
        const ClientRecord& r = s.data.state.current();
        // Names are stored padded with spaces to 25 characters: 10 typed characters plus 15
        // spaces.
        QCOMPARE(r.get(Field::Name), std::string("Cara N\xfa\xf1"
                                                 "ez") +
                                         std::string(15, ' '));
        // The stored forms are padded too: the age to 3 characters, the ID to 11. The date is kept
        // with its slashes, and a new client starts with no edits and no deleted name.
        const std::pair<Field, const char*> expected[] = {
            {Field::Age, "N  "},     {Field::Gender, "2"},       {Field::Race, "3"},
            {Field::Education, "8"}, {Field::ID, "N          "}, {Field::DOB, "07/08/2010"},
            {Field::EditCount, "0"}, {Field::NameDeleted, "0"},  {Field::TestDate, ""},
        };
        // The test date depends on the day the test runs, so it is checked separately against
        // today's date.
        for (const auto& [f, value] : expected)
            if (f != Field::TestDate)
                QCOMPARE(r.get(f), std::string(value));
        QCOMPARE(r.get(Field::TestDate), todayMmDdYyyy());
    }

    void eachFieldsEnterAndKeyRules() {
        const QString app = kProgramTitle;
        const char* kDateError = "Enter date of birth month, day, year as mm/dd/yyyy or N for Not "
                                 "Available. Press Enter to continue.";
        // One row for each field and keystroke. The rows run in order on the same screen, each one
        // setting the focus and retyping the field's contents.
        struct Case {
            InfoField in;
            const char* typed;
            const char* message; // "" when Enter accepts
            InfoField focusAfter;
            const char* shown;
            // Counts both the beep for a key refused as it is typed and the beep when Enter
            // refuses, so the "x" in Gender and the "a" in the date each count 2.
            int beeps;
        } cases[] = {
            {InfoField::Name, "", "Enter client's name. Press Enter to continue.", InfoField::Name,
             "", 1},
            {InfoField::Name, "Zo\xeb", "", InfoField::Age, "Zo\xeb", 0},
            {InfoField::Age, "10",
             "Enter age of client in number of years. Press Enter to continue.", InfoField::Age, "",
             1},
            {InfoField::Age, "99", "", InfoField::Gender, "99", 0},
            // A key no list takes empties the list and beeps.
            {InfoField::Gender, "x",
             "Press down arrow to select sex or N for not available. "
             "Press Enter to continue.",
             InfoField::Gender, "", 2},
            {InfoField::Gender, "N", "", InfoField::Race, "N/A", 0},
            {InfoField::Gender, "1", "", InfoField::Race, "Male", 0},
            {InfoField::Race, "5", "", InfoField::Education, "Native American", 0},
            {InfoField::Education, "1", "", InfoField::ID, "6th Grade or Less", 0},
            {InfoField::ID, "", "Enter an ID number for this client. Press Enter to continue.",
             InfoField::ID, "", 1},
            {InfoField::ID, "n", "", InfoField::Name, "N", 0}, // focus on "Information OK"
            {InfoField::DOB, "02301990", kDateError, InfoField::DOB, "02/30/1990", 1},
            // A letter other than N is refused as it is typed.
            {InfoField::DOB, "a", kDateError, InfoField::DOB, "__/__/____", 2},
            {InfoField::DOB, "n", "", InfoField::Gender, "N_/__/____", 0},
            {InfoField::DOB, "02292000", "", InfoField::Gender, "02/29/2000", 0},
        };
        Showing s;
        s.run(false, [&](QWidget* w) {
            // Messages and beeps are cleared at the start of each row, so each row's counts are
            // its own.
            for (const Case& c : cases) {
                const QString what = QString::fromLatin1(infoField(c.in).control) +
                                     QLatin1Char(' ') + latin(c.typed);
                s.prompts.shown.clear();
                s.prompts.beeps = 0;
                field(w, c.in)->setFocus();
                retype(latin(c.typed));
                press(Qt::Key_Return);
                // An empty message string marks a row where Enter accepts.
                if (*c.message) {
                    QVERIFY2(s.prompts.shown.size() == 1, qPrintable(what));
                    QCOMPARE(s.prompts.shown[0].text, latin(c.message));
                    QCOMPARE(s.prompts.shown[0].title, app);
                    QCOMPARE(s.prompts.shown[0].icon, Prompts::Icon::Critical);
                } else {
                    QVERIFY2(s.prompts.shown.isEmpty(), qPrintable(what));
                }
                QVERIFY2(s.prompts.beeps == c.beeps,
                         qPrintable(what + QStringLiteral(": %1 beeps").arg(s.prompts.beeps)));
                // The rows show which refusals empty the field (an age of 10, the date "a") and
                // which leave the text (the impossible 02/30/1990). 02/29/2000 is accepted because
                // 2000 is a leap year.
                QCOMPARE(textOf(w, c.in), latin(c.shown));
                // An accepted ID moves the focus to "Information OK", which is not a field, so
                // that row's focusAfter is not used.
                QWidget* expected =
                    c.in == InfoField::ID && !*c.message ? choice(w, 0) : field(w, c.focusAfter);
                QVERIFY2(focused() == expected, qPrintable(what));
            }
            // Up and Down move through a list; "N" in the ethnicity list opens it, choosing
            // nothing.
            auto* race = static_cast<QComboBox*>(field(w, InfoField::Race));
            // A single step down from the value the ethnicity list holds gives "Other".
            race->setFocus();
            press(Qt::Key_Down);
            QCOMPARE(race->currentText(), QStringLiteral("Other"));
            type(QStringLiteral("n"));
            QCOMPARE(race->currentIndex(), -1);
            QTRY_VERIFY(race->view()->isVisible());
            // The list's popup is closed so the next keys reach the name field.
            race->hidePopup();
            // A character the client file cannot hold is refused as it is typed.
            field(w, InfoField::Name)->setFocus();
            s.prompts.beeps = 0;
            retype(QStringLiteral("Ł"));
            QCOMPARE(textOf(w, InfoField::Name), QString());
            QCOMPARE(s.prompts.beeps, 1);
            // The screen is left with the second menu button; whether it went on is not checked
            // here.
            choice(w, 1)->click();
        });
    }

    // Ten Tabs starting at "Information OK" visit both buttons and the seven fields, then wrap
    // back to the first button: 2 + 7 + 1 = 10.
    void tabOrderHelpLineAndNamesForAScreenReader() {
        Showing s;
        s.run(false, [](QWidget* w) {
            choice(w, 0)->setFocus();
            QList<QWidget*> order;
            for (int i = 0; i < 10; ++i) {
                order << focused();
                press(Qt::Key_Tab);
            }
            QList<QWidget*> expected = {choice(w, 0), choice(w, 1)};
            for (const InfoFieldSpec& spec : kInfoFields)
                expected << field(w, spec.field);
            expected << choice(w, 0);
            QCOMPARE(order, expected);
            const QStringList problems = accessibilityProblems(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            // The focused field's caption is bold, and names the field.
            field(w, InfoField::Education)->setFocus();
            // The caption labels are numbered from 0, so lblInfo4 is the caption of Education, the
            // fifth field.
            auto* caption = w->findChild<QLabel*>(QStringLiteral("lblInfo4"));
            QVERIFY(caption->font().bold());
            QCOMPARE(field(w, InfoField::Education)->accessibleName(), QStringLiteral("Education"));
            press(Qt::Key_Tab);
            QVERIFY(!caption->font().bold());
            choice(w, 1)->click();
        });
    }

    // A change is counted when the field is left with a value different from the one it had, and
    // the count is kept on file from one visit to the next.
    void editingCountsChangesOverTwoVisitsAndLocksAtTheThird() {
        Showing s({sampleClient("Ann"), sampleClient("Bob")});
        // Bob, in slot 2, is the client being edited.
        s.data.state.CurrentClient = 2;
        // First visit: the name changed and left, then changed back and left: two changes.
        QVERIFY(s.run(true, [](QWidget* w) {
            // An edit opens with the focus on "Information OK"; two Tabs reach the name.
            QCOMPARE(focused(), choice(w, 0));
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            QCOMPARE(textOf(w, InfoField::Name), QStringLiteral("Bob"));
            retype(QStringLiteral("Robert"));
            press(Qt::Key_Tab);
            press(Qt::Key_Tab); // the age, left unchanged: not counted
            field(w, InfoField::Name)->setFocus();
            retype(QStringLiteral("Rob"));
            press(Qt::Key_Return);
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
        }));
        QVERIFY(s.prompts.shown.isEmpty());
        QCOMPARE(s.data.onFile(2).get(Field::EditCount), std::string("2"));
        // "Rob" padded to 25: 3 letters plus 22 spaces. The count of 2 is the change to "Robert"
        // and the change back to "Rob".
        QCOMPARE(s.data.onFile(2).get(Field::Name), std::string("Rob") + std::string(22, ' '));

        // Second visit: the third change shows the limit, locks the fields, and is saved.
        QVERIFY(s.run(true, [&](QWidget* w) {
            field(w, InfoField::Race)->setFocus();
            type(QStringLiteral("4"));
            press(Qt::Key_Tab);
            // The limit message is waited for, since it appears after the field is left and not
            // while the key is pressed.
            QTRY_COMPARE(s.prompts.shown.size(), 1);
            QCOMPARE(s.prompts.shown[0].title, QStringLiteral("Edit Limit Reached"));
            QCOMPARE(s.prompts.shown[0].text,
                     QStringLiteral("This client's information has been edited\n3 times already. "
                                    "Further editing of this\ninformation is no longer "
                                    "permitted."));
            QCOMPARE(focused(), choice(w, 0));
            QCOMPARE(helpLine(w), QStringLiteral("No further editing permitted. Press Enter to "
                                                 "save and continue."));
            // Every field is disabled once the limit is reached, but the change that reached it is
            // still saved.
            for (const InfoFieldSpec& spec : kInfoFields)
                QVERIFY(!field(w, spec.field)->isEnabled());
            press(Qt::Key_Return);
        }));
        QCOMPARE(s.data.onFile(2).get(Field::EditCount), std::string("3"));
        QCOMPARE(s.data.onFile(2).get(Field::Race), std::string("4"));

        // Third visit: locked from the start; going on writes nothing.
        s.prompts.shown.clear();
        // The file as it stands, to show that this visit writes nothing.
        const std::string before = s.data.file();
        QVERIFY(s.run(true, [&](QWidget* w) {
            QTRY_COMPARE(s.prompts.shown.size(), 1);
            QCOMPARE(s.prompts.shown[0].title, QStringLiteral("Edit Limit Reached"));
            QCOMPARE(s.prompts.shown[0].text,
                     QStringLiteral("This client's information has been changed 3 times.\nNo "
                                    "further editing is permitted. Press Enter to continue."));
            // A screen that opens locked shows an information message, not the critical icon used
            // for refusals.
            QCOMPARE(s.prompts.shown[0].icon, Prompts::Icon::Information);
            for (const InfoFieldSpec& spec : kInfoFields)
                QVERIFY(!field(w, spec.field)->isEnabled());
            QCOMPARE(focused(), choice(w, 0));
            press(Qt::Key_Return);
        }));
        QCOMPARE(s.data.file(), before);
    }

    // The wheel over a list the focus is not in changes nothing; over the list with the focus
    // it changes the list, and the change is counted like any other.
    void theWheelChangesOnlyTheListWithTheFocus() {
        Showing s;
        QVERIFY(s.run(true, [](QWidget* w) {
            // Race does not have the focus, since an edit starts on "Information OK".
            QCOMPARE(focused(), choice(w, 0));
            const QString race = textOf(w, InfoField::Race);
            wheelStep(field(w, InfoField::Race));
            QCOMPARE(textOf(w, InfoField::Race), race);
            press(Qt::Key_Return);
        }));
        // The whole record is compared, so nothing else changed or was counted.
        QCOMPARE(s.data.onFile(1), sampleClient("Ann"));

        QVERIFY(s.run(true, [](QWidget* w) {
            field(w, InfoField::Education)->setFocus();
            const QString education = textOf(w, InfoField::Education);
            wheelStep(field(w, InfoField::Education));
            QVERIFY(textOf(w, InfoField::Education) != education);
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
        }));
        QCOMPARE(s.data.onFile(1).get(Field::Education), std::string("4"));
        // The single wheel step counts as one change.
        QCOMPARE(s.data.onFile(1).get(Field::EditCount), std::string("1"));
    }

    void aDeletedNameOpensLocked() {
        ClientRecord deleted = sampleClient("dif");
        // Only the deleted-name flag is changed from the sample client.
        deleted.set(Field::NameDeleted, "1");
        Showing s({deleted});
        QVERIFY(s.run(true, [&](QWidget* w) {
            QTRY_COMPARE(s.prompts.shown.size(), 1);
            QCOMPARE(s.prompts.shown[0].title, QStringLiteral("Name Deleted"));
            QCOMPARE(s.prompts.shown[0].text,
                     QStringLiteral("This client's name has been deleted.\nEditing this "
                                    "information is no longer permitted."));
            QCOMPARE(helpLine(w), QStringLiteral("Client name has been deleted. Editing is not "
                                                 "permitted. Press Enter to continue."));
            QVERIFY(!field(w, InfoField::Name)->isEnabled());
            press(Qt::Key_Return);
        }));
        // No write is made at all.
        QCOMPARE(s.data.fs.calls(FakeFileSystem::Op::Write), 0);
    }

    void informationOkChecksEachFieldAsEnterWould() {
        Showing s;
        QVERIFY(s.run(true, [&](QWidget* w) {
            // An age typed and left with Tab is still checked.
            field(w, InfoField::Age)->setFocus();
            retype(QStringLiteral("5"));
            press(Qt::Key_Tab);
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(s.prompts.texts(),
                     QStringList{QStringLiteral(
                         "Enter age of client in number of years. Press Enter to continue.")});
            QCOMPARE(focused(), field(w, InfoField::Age));
            // A refused age is cleared and given back the focus.
            QCOMPARE(textOf(w, InfoField::Age), QString());
            type(QStringLiteral("16"));
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
        }));
        QCOMPARE(s.data.onFile(1).get(Field::Age), std::string("16 "));
        // Two changes: the 5 that was left with Tab and then the 16.
        QCOMPARE(s.data.onFile(1).get(Field::EditCount), std::string("2"));
    }

    void aRefusedThirdChangeCanStillBeCorrected() {
        Showing s;
        // Slot 1 already has two edits, so the next change is the third.
        s.data.state.ClientRecords[1].set(Field::EditCount, "2");
        QVERIFY(s.run(true, [&](QWidget* w) {
            field(w, InfoField::Age)->setFocus();
            retype(QStringLiteral("5"));
            press(Qt::Key_Tab); // the third change: the fields are locked
            QTRY_COMPARE(focused(), choice(w, 0));
            press(Qt::Key_Return);
            // Even though the fields are locked, "Information OK" still refuses the 5 and hands
            // the focus back to the age so it can be corrected.
            QCOMPARE(
                s.prompts.texts().last(),
                QStringLiteral("Enter age of client in number of years. Press Enter to continue."));
            QCOMPARE(focused(), field(w, InfoField::Age));
            type(QStringLiteral("17"));
            choice(w, 0)->setFocus();
            // The limit message and the age message: the correction does not show the limit a
            // second time.
            QCOMPARE(s.prompts.shown.size(), 2); // no second limit message
            press(Qt::Key_Return);
        }));
        QCOMPARE(s.data.onFile(1).get(Field::Age), std::string("17 "));
        // The count stops at 3, the limit, and the corrected 17 is stored padded to 3.
        QCOMPARE(s.data.onFile(1).get(Field::EditCount), std::string("3"));
    }

    void cancelEscAndTheWindowsCloseButton() {
        struct Case {
            bool editing;
            std::function<void(QWidget*)> leave;
        } cases[] = {
            {false, [](QWidget* w) { choice(w, 1)->click(); }},
            {true, [](QWidget* w) { choice(w, 1)->click(); }},
            {true, [](QWidget* w) { w->close(); }},
        };
        // Each case has its own Showing, so every case starts from the same file.
        for (const Case& c : cases) {
            Showing s;
            const std::string before = s.data.file();
            const ClientRecord slot1 = s.data.state.ClientRecords[1];
            QVERIFY(!s.run(c.editing, [&](QWidget* w) {
                field(w, InfoField::Name)->setFocus();
                retype(QStringLiteral("Changed"));
                press(Qt::Key_Escape); // no cancel choice: Esc does nothing
                QVERIFY(w->isVisible());
                c.leave(w);
            }));
            // After a new client is left, the current slot goes back to 1 and the count stays 1.
            QCOMPARE(s.data.state.CurrentClient, 1);
            QCOMPARE(s.data.state.ClientCount, 1);
            QCOMPARE(s.data.state.ClientRecords[1], slot1);
            QCOMPARE(s.data.file(), before);
        }
    }

    void aFailedWriteKeepsTheScreenAndWhatWasTyped() {
        Showing s;
        const std::string before = s.data.file();
        // One write fails with ENOSPC, which the message reports as error 28 together with the
        // client file's path.
        s.data.fs.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
        QVERIFY(s.run(true, [&](QWidget* w) {
            field(w, InfoField::Name)->setFocus();
            retype(QStringLiteral("Annie"));
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(s.prompts.shown.size(), 1);
            QCOMPARE(s.prompts.shown[0].icon, Prompts::Icon::Critical);
            QCOMPARE(s.prompts.shown[0].text,
                     QStringLiteral("Error 28:Cannot write %1: No space left on device")
                         .arg(QString::fromStdString(s.data.state.ClientFilePath)));
            QVERIFY(w->isVisible());
            QCOMPARE(textOf(w, InfoField::Name), QStringLiteral("Annie"));
            QCOMPARE(s.data.file(), before);
            // Neither the file nor the record in memory takes the typed name while the write
            // fails.
            QCOMPARE(s.data.state.current(), sampleClient("Ann"));
            // The failure was set for one write only, so this second Enter saves.
            press(Qt::Key_Return); // the disk has room again
        }));
        // "Annie" padded to 25: 5 letters plus 20 spaces.
        QCOMPARE(s.data.onFile(1).get(Field::Name), std::string("Annie") + std::string(20, ' '));
    }
};

QVOJ_SCREEN_TEST(ClientInfoScreenTest)
#include "ClientInfoScreenTest.moc"
