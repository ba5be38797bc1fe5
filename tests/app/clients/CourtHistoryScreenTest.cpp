// The court history screen, path by path: each kind of item's Enter rule and the full-field
// beep, the Tab order with the help line, bold caption and screen-reader names, the check order
// of "Information OK", accepting while editing and in a new entry, the ways out (cancel, the
// abort key, Esc, the window's close button), and a write that fails.
#include "app/clients/frmCourtHistory.h"
#include "app/shell/EntryErrors.h"
#include "app/shell/EntryField.h"
#include "core/base/Text.h"
#include "core/clients/CourtHistory.h"
#include "core/testing/ClientSession.h"
#include "support/Accessibility.h"
#include "support/ClientsOnFile.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ScreenTestMain.h"
#include "support/ScriptedPrompts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cerrno>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// Items are numbered from 1 as the screen shows them, while kCourtItemSpecs is indexed from 0.
QLineEdit* item(QWidget* screen, int i) {
    return screen->findChild<QLineEdit*>(
        QString::fromLatin1(kCourtItemSpecs[std::size_t(i - 1)].control));
}
QPushButton* choice(QWidget* screen, int i) {
    return screen->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
}
QString helpLine(QWidget* screen) {
    return screen->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

// Used by every count item, 2 through 10.
const QString kCountError =
    QStringLiteral("Type a number from 0 to 99 or N for Not Available. Press Enter to continue.");
// Used by item 1, the age, whose range begins at 5.
const QString kAgeError = QStringLiteral(
    "Enter age in years from 5 to 99 or N for Not Available. Press Enter to continue.");

// A new client started in slot 2 (as the client information screen leaves it), or client 1 of
// the file edited; its session lasts until endClient().
struct Showing {
    // One client, Ann, on file.
    ClientsOnFile data{{sampleClient("Ann")}};
    ScriptedPrompts prompts;
    ModalDriver driver;
    std::optional<ClientSession> client;
    ScreenOutcome outcome;

    // The session starts before StartNewClient, and the cancel test shows that ending it clears
    // slot 2 and makes client 1 current again.
    explicit Showing(bool editing) {
        client.emplace(data.state,
                       editing ? ClientSession::Kind::Edit : ClientSession::Kind::NewClient);
        if (!editing) {
            StartNewClient(data.state, "02/02/2024");
            // The name the client information screen would have left, which appears in the name
            // label.
            data.state.current().set(Field::Name, "Newcomer");
        }
    }

    // True when the screen went on.
    bool run(std::function<void(QWidget*)> steps) {
        driver.then([steps](QWidget* w) {
            QTRY_VERIFY(w->isActiveWindow() && focused());
            steps(w);
            if (QTest::currentTestFailed() && w->isVisible())
                static_cast<QDialog*>(w)->done(QDialog::Rejected);
        });
        ProgramServices services;
        services.state = &data.state;
        services.prompts = &prompts;
        frmCourtHistory screen(services, *client);
        // The outcome is kept so tests can tell a cancel from an abort.
        outcome = screen.run();
        return outcome.proceeded();
    }
    // Destroys the session, ending the flow as the program would.
    void endClient() { client.reset(); }
};

} // namespace

class CourtHistoryScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Refused text stays in the item, unlike the client information screen, and counts take "05"
    // but refuse "00" and "-1".
    void enterChecksTheItemAndMovesOn() {
        struct Case {
            int in;
            const char* typed;
            QString message; // empty when Enter accepts
            const char* shown;
            // The column gives the item number the focus moves to, with 11 standing for
            // "Information OK".
            int focusAfter; // 11: "Information OK"
        } cases[] = {
            {1, "4", kAgeError, "4", 1},
            {1, "n", {}, "N", 2},
            {1, "99", {}, "99", 2},
            {2, "00", kCountError, "00", 2},
            {2, "-1", kCountError, "-1", 2},
            {2, "05", {}, "05", 3},
            {6, "0", {}, "0", 7},
            {9, "n", {}, "N", 10},
            {10, "x", kCountError, "x", 10},
            {10, "99", {}, "99", 11},
        };
        Showing s(false);
        s.run([&](QWidget* w) {
            for (const Case& c : cases) {
                const QString what = QStringLiteral("item %1 %2").arg(c.in).arg(c.typed);
                s.prompts.shown.clear();
                s.prompts.beeps = 0;
                item(w, c.in)->setFocus();
                retype(QString::fromLatin1(c.typed));
                press(Qt::Key_Return);
                if (c.message.isEmpty()) {
                    QVERIFY2(s.prompts.shown.isEmpty() && s.prompts.beeps == 0, qPrintable(what));
                } else {
                    QVERIFY2(s.prompts.shown.size() == 1, qPrintable(what));
                    QCOMPARE(s.prompts.shown[0].title, kDataEntryErrorTitle);
                    QCOMPARE(s.prompts.shown[0].text, c.message);
                    QCOMPARE(s.prompts.shown[0].icon, Prompts::Icon::Critical);
                    QCOMPARE(s.prompts.beeps, 1);
                }
                QCOMPARE(item(w, c.in)->text(), QString::fromLatin1(c.shown));
                QWidget* expected =
                    c.focusAfter > 10 ? static_cast<QWidget*>(choice(w, 0)) : item(w, c.focusAfter);
                QVERIFY2(focused() == expected, qPrintable(what));
            }
            // A full count field beeps at a third character unless typing replaces it all.
            s.prompts.beeps = 0;
            item(w, 3)->setFocus();
            retype(QStringLiteral("12"));
            type(QStringLiteral("3"));
            QCOMPARE(item(w, 3)->text(), QStringLiteral("12"));
            QCOMPARE(s.prompts.beeps, 1);
            press(Qt::Key_Backspace);
            QCOMPARE(item(w, 3)->text(), QStringLiteral("1"));
            // With all the text selected, the typed 7 replaces it, so there is no second beep.
            item(w, 3)->selectAll();
            type(QStringLiteral("7"));
            QCOMPARE(item(w, 3)->text(), QStringLiteral("7"));
            QCOMPARE(s.prompts.beeps, 1);
            choice(w, 1)->click();
        });
    }

    void tabOrderHelpLineAndTheClientsName() {
        Showing s(false);
        s.run([](QWidget* w) {
            // The client's name is shown padded to 25 characters.
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblClientName"))->text(),
                     QStringLiteral("Newcomer").leftJustified(25));
            QCOMPARE(focused(), item(w, 1));
            QList<QWidget*> order, expected;
            // For a new client the focus starts on item 1, and 13 Tabs cover the 10 items, both
            // buttons, and the wrap back to item 1.
            for (int i = 1; i <= 10; ++i)
                expected << item(w, i);
            expected << choice(w, 0) << choice(w, 1) << item(w, 1);
            for (int i = 0; i < 13; ++i) {
                order << focused();
                press(Qt::Key_Tab);
            }
            QCOMPARE(order, expected);
            const QStringList problems = accessibilityProblems(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            item(w, 7)->setFocus();
            // Captions are numbered from 0, so lblInfo6 is item 7's caption.
            QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblInfo6"))->font().bold());
            QCOMPARE(item(w, 7)->accessibleName(),
                     QStringLiteral("7. Number of domestic violence arrests"));
            QCOMPARE(helpLine(w), QStringLiteral("Type a value 0 to 99 or N for Not Available, "
                                                 "then press Enter."));
            item(w, 1)->setFocus();
            // The help line follows the focus: item 1, the age, has a range that starts at 5.
            QCOMPARE(helpLine(w), QStringLiteral("Type a value 5 to 99 or N for Not Available, "
                                                 "then press Enter."));
            choice(w, 1)->click();
        });
    }

    void informationOkReportsConfinementFirst() {
        Showing s(false);
        QVERIFY(s.run([&](QWidget* w) {
            choice(w, 0)->setFocus();
            // With every item empty, item 6 is reported first, before item 1.
            press(Qt::Key_Return);
            QCOMPARE(s.prompts.texts(), QStringList{kCountError});
            QCOMPARE(focused(), item(w, 6));
            type(QStringLiteral("2"));
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(s.prompts.texts().last(), kAgeError);
            QCOMPARE(focused(), item(w, 1));
            // Values left with Tab are put as Enter would put them.
            for (int i = 1; i <= 10; ++i) {
                item(w, i)->setFocus();
                // A leading space and a lower-case n are stored as Enter would store them: "N "
                // uppercased and padded to 2.
                retype(i == 6 ? QStringLiteral("2") : QStringLiteral(" n"));
            }
            choice(w, 0)->click();
        }));
        // The two refusals above; the final click raised no message.
        QCOMPARE(s.prompts.shown.size(), 2);
        QCOMPARE(s.data.state.current().get(Field::AgeAtFirstConviction), std::string("N "));
        QCOMPARE(s.data.state.current().get(Field::Confinement), std::string("2 "));
        QCOMPARE(s.data.fs.calls(FakeFileSystem::Op::Write), 0); // a new client: memory only
    }

    // An edit opens on "Information OK" with the stored counts in the items.
    void editingShowsTheStoredCountsAndRewritesTheRecord() {
        Showing s(true);
        QVERIFY(s.run([&](QWidget* w) {
            QCOMPARE(focused(), choice(w, 0));
            const char* stored[] = {"14", "1", "0", "2", "N", "1", "0", "0", "3", "0"};
            for (int i = 1; i <= 10; ++i)
                QCOMPARE(item(w, i)->text(), QString::fromLatin1(stored[i - 1]));
            item(w, 10)->setFocus();
            retype(QStringLiteral("7"));
            // The first Enter accepts item 10 and moves the focus to "Information OK"; the second
            // Enter goes on.
            press(Qt::Key_Return);
            press(Qt::Key_Return);
        }));
        ClientRecord expected = sampleClient("Ann");
        expected.set(Field::Assaults, "7");
        // Item 10 is the Assaults field. Both the file and memory hold the same record, and
        // nothing else in it changed.
        QCOMPARE(s.data.onFile(1), expected);
        QCOMPARE(s.data.state.current(), expected);
    }

    void cancelAbortEscAndTheCloseButton() {
        const auto cancel = [](QWidget* w) { choice(w, 1)->click(); };
        const auto abort = [](QWidget*) {
            // The abort key is Shift+Alt+F10.
            press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        };
        struct Case {
            const char* name;
            bool editing;
            std::function<void(QWidget*)> leave;
            // Closing a new client's screen with the window's button ends as a cancel, not as an
            // abort.
            StepEnd end;
        } cases[] = {
            {"cancel a new client", false, cancel, StepEnd::Cancel},
            {"close a new client's screen", false, [](QWidget* w) { w->close(); }, StepEnd::Cancel},
            {"cancel an edit", true, cancel, StepEnd::Cancel},
            {"abort a new client", false, abort, StepEnd::Abort},
            {"abort an edit", true, abort, StepEnd::Abort},
        };
        for (const Case& c : cases) {
            Showing s(c.editing);
            const std::string file = s.data.file();
            const int slot = s.data.state.CurrentClient;
            const ClientRecord held = s.data.state.current();
            // The case name is given so a failure says which way out it was.
            QVERIFY2(!s.run([&](QWidget* w) {
                item(w, 4)->setFocus();
                retype(QStringLiteral("9"));
                press(Qt::Key_Escape); // no cancel choice: Esc does nothing
                QVERIFY(w->isVisible());
                c.leave(w);
            }),
                     c.name);
            QCOMPARE(s.outcome.end, c.end);
            // Nothing stored: the slot holds what it held, and stays the current one.
            QCOMPARE(s.data.file(), file);
            QCOMPARE(s.data.state.CurrentClient, slot);
            QCOMPARE(s.data.state.ClientRecords[std::size_t(slot)], held);
            // The flow ends with it: a new client leaves no trace, an edited one is as it was.
            s.endClient();
            QCOMPARE(s.data.file(), file);
            QCOMPARE(s.data.state.ClientCount, 1);
            QCOMPARE(s.data.state.CurrentClient, 1);
            QCOMPARE(s.data.state.ClientRecords[2], ClientRecord());
            QCOMPARE(s.data.state.ClientRecords[1], sampleClient("Ann"));
        }
    }

    void aFailedWriteKeepsTheScreenAndWhatWasTyped() {
        Showing s(true);
        const std::string before = s.data.file();
        // One write fails with EIO, reported as error 5.
        s.data.fs.fail(FakeFileSystem::Op::Write, EIO, 1);
        QVERIFY(s.run([&](QWidget* w) {
            item(w, 2)->setFocus();
            retype(QStringLiteral("6"));
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(s.prompts.shown.size(), 1);
            QVERIFY(s.prompts.shown[0].text.startsWith(QStringLiteral("Error 5:Cannot write ")));
            QVERIFY(w->isVisible());
            QCOMPARE(item(w, 2)->text(), QStringLiteral("6"));
            QCOMPARE(s.data.state.current(), sampleClient("Ann"));
            QCOMPARE(s.data.file(), before);
            press(Qt::Key_Return);
        }));
        // Item 2 is Probation, stored padded to 2 as "6 ".
        QCOMPARE(s.data.onFile(1).get(Field::Probation), std::string("6 "));
    }

    void aSaveTheDiskDidNotConfirmIsReportedAndTheFlowGoesOn() {
        Showing s(true);
        // The write itself succeeds and only the folder sync fails, so the screen reports the
        // failure with a critical message but still goes on.
        s.data.fs.fail(FakeFileSystem::Op::SyncFolder, EIO, 1);
        QVERIFY(s.run([&](QWidget* w) {
            item(w, 2)->setFocus();
            retype(QStringLiteral("6"));
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
        }));
        QCOMPARE(s.prompts.shown.size(), 1);
        QCOMPARE(s.prompts.shown[0].icon, Prompts::Icon::Critical);
        // The file holds the new counts, and so does memory.
        QCOMPARE(s.data.onFile(1).get(Field::Probation), std::string("6 "));
        // Memory is updated to match what was written.
        QCOMPARE(s.data.state.current(), s.data.onFile(1));
    }
};

QVOJ_SCREEN_TEST(CourtHistoryScreenTest)
#include "CourtHistoryScreenTest.moc"
