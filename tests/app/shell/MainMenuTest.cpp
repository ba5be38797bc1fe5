// The main menu: its list, the choices and their flags, the activation step, the options and
// the maintenance command. Screens of later parts are scripted through the screen seam.
#include "app/shell/Module1.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// Reads the Window colour of the "fraClient" frame's palette; the tests expect cyan while the
// client list has the focus and blue while a choice has it.
QColor frameColour(frmMainMenu& menu) {
    return menu.findChild<QWidget*>(QStringLiteral("fraClient"))->palette().color(QPalette::Window);
}

// Text of the "MsgPanel" label, the help line that the focused control fills in.
QString helpLine(frmMainMenu& menu) {
    return menu.findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

// Looks up a menu action by its object name, such as "mnuOptionsNumLock"; a name with no such
// action gives a null pointer.
QAction* action(frmMainMenu& menu, const char* name) {
    return menu.findChild<QAction*>(QLatin1String(name));
}

} // namespace

// Each slot builds its own Program fixture, so no settings, client file or screen registration
// carries over from one test to the next.
class MainMenuTest : public QObject {
    Q_OBJECT

private slots:
    // Twelve clients, with the last renamed so the list line is checked with a hyphenated name;
    // edit (choice 0) stays disabled until a row is picked.
    void listShowsOneLinePerClientAndSelectsBySlot() {
        QStringList names = clientNames(12);
        names[11] = QStringLiteral("Smith-Jones");
        Program p(names);
        QVERIFY(p.start());
        QCOMPARE(p.lines().size(), 12);
        QCOMPARE(p.lines().first(), line(1, QStringLiteral("Client 1")));
        QCOMPARE(p.lines().last(), line(12, QStringLiteral("Smith-Jones")));
        QVERIFY(!p.choice(0)->isEnabled());

        p.list()->setFocus();
        QCOMPARE(frameColour(*p.menu), kCyan);
        QCOMPARE(helpLine(*p.menu),
                 QStringLiteral("Use up or down arrow keys or mouse to select client."));
        // Rows are zero-based and client slots one-based: row 11 gives CurrentClient 12, and row 2
        // gives 3.
        p.list()->setCurrentRow(11);
        QCOMPARE(p.state.CurrentClient, 12);
        QVERIFY(p.choice(0)->isEnabled());
        p.list()->setCurrentRow(2);
        QCOMPARE(p.state.CurrentClient, 3);

        // Moving the focus to Add New Client (choice 1) turns the frame blue and puts that
        // choice's text on the help line.
        p.choice(1)->setFocus();
        QCOMPARE(frameColour(*p.menu), kBlue);
        QCOMPARE(helpLine(*p.menu), QStringLiteral("Enter a new client. Test client on computer or "
                                                   "enter data from answer sheet."));
    }

    // For both Down and Up, the first arrow key with no row current selects row 0 (client 1)
    // instead of moving; the following Down then goes to client 2.
    void theFirstArrowKeyInTheListSelectsTheFirstClient() {
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            Program p(clientNames(3));
            QVERIFY(p.start(MainMenuOptions{false, 5, false}));
            p.list()->setFocus();
            QTest::keyClick(p.list(), key);
            QCOMPARE(p.state.CurrentClient, 1);
            QCOMPARE(p.list()->selectedItems().size(), 1);
            QCOMPARE(p.list()->currentRow(), 0);
            QVERIFY(p.choice(0)->isEnabled());
            QTest::keyClick(p.list(), Qt::Key_Down); // from then on the arrows move as usual
            QCOMPARE(p.state.CurrentClient, 2);
        }
    }

    // After a resize to 420x320, each of the four choices, mapped into the menu's coordinates,
    // must lie wholly inside the menu; processEvents lets the resize and the layout settle before
    // measuring.
    void theWindowCannotBeMadeSoSmallThatAChoiceIsCut() {
        Program p(clientNames(3));
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        p.menu->resize(420, 320);
        QApplication::processEvents();
        const QRect window = p.menu->rect();
        for (int i = 0; i < 4; ++i) {
            const QRect choice(p.choice(i)->mapTo(p.menu.get(), QPoint(0, 0)), p.choice(i)->size());
            QVERIFY2(window.contains(choice), qPrintable(QString::number(i)));
        }
    }

    // Before start the menu is hidden and bringToFront must leave it hidden. After start, with a
    // dialog open over the menu, bringToFront called on the menu must leave that dialog active.
    void aSecondStartRaisesWhatIsInFrontOfTheUser() {
        Program p(clientNames(1));
        // During start-up the menu is not on screen yet: it must not be raised over the
        // splash or the data disk question.
        frmMainMenu loading(p.state, p.settings, p.prompts, p.screens);
        loading.bringToFront();
        QVERIFY(!loading.isVisible());

        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QDialog over(p.menu.get());
        ModalDriver driver;
        bool raised = false;
        // Runs once the dialog shown by exec is on screen: it makes the menu active, asks it to
        // come to the front, waits up to 1000 ms for the dialog to become active again, then
        // closes it so exec returns.
        driver.then([&](QWidget* modal) {
            QApplication::setActiveWindow(p.menu.get());
            p.menu->bringToFront();
            raised = QTest::qWaitFor([&] { return QApplication::activeWindow() == modal; }, 1000);
            modal->close();
        });
        over.exec();
        QVERIFY(raised);
    }

    // Edit is enabled by picking row 1, then a choice with no screen is taken; on return the edit
    // choice must be disabled again until the list is used.
    void returningFromAScreenDisablesEditUntilTheListIsUsed() {
        Program p(clientNames(3));
        QVERIFY(p.start());
        p.list()->setFocus();
        p.list()->setCurrentRow(1);
        QVERIFY(p.choice(0)->isEnabled());

        // An empty function registered for a screen makes choice 2 show the not-available text
        // instead of opening anything.
        p.screens.registerScreen(ScreenId::SupervisorOptions, {}); // as if not in this version
        p.choice(2)->setFocus();
        QTest::keyClick(p.choice(2), Qt::Key_Return);
        QCOMPARE(p.prompts.texts(), QStringList{Screens::notAvailableText()});
        QVERIFY(p.state.RefreshNames);
        QVERIFY(!p.choice(0)->isEnabled());
        auto panel = [&](int i) {
            return p.menu->findChild<HighlightPanel*>(QStringLiteral("sspMenuChoice%1").arg(i));
        };
        for (int i = 0; i < 4; ++i) // back on the menu: only the focused choice is lit
            QCOMPARE(panel(i)->colour(), i == 2 ? kCyan : kBlue);

        // One Down in the list re-enables edit, and CurrentClient must match the number before the
        // first '-' of the selected line.
        p.list()->setFocus();
        QTest::keyClick(p.list(), Qt::Key_Down);
        QVERIFY(p.choice(0)->isEnabled());
        const QString selected = p.list()->selectedItems().value(0)->text();
        QCOMPARE(p.state.CurrentClient, selected.section(QLatin1Char('-'), 0, 0).toInt());
    }

    // The registered screen makes another window active and cancels, so the menu's activation runs
    // while it is not the active window; afterwards exactly one panel may be cyan.
    void backFromAFlowOnlyTheChoiceHoldingTheFocusIsLit() {
        Program p(clientNames(3));
        QVERIFY(p.start());
        // On a desktop the menu is made active again only some time after a screen has gone,
        // so the menu's activation step runs while another window is still active.
        QWidget elsewhere;
        p.screens.registerScreen(ScreenId::ClientInfo, [&](QWidget*, ClientSession*) {
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
            return ScreenOutcome{StepEnd::Cancel}; // "Cancel Input"
        });
        p.list()->setFocus();
        p.list()->setCurrentRow(1);
        p.choice(0)->setFocus();
        QTest::keyClick(p.choice(0), Qt::Key_Return);
        QVERIFY(!p.choice(0)->isEnabled());
        int lit = 0;
        for (int i = 0; i < 4; ++i) {
            const auto* panel =
                p.menu->findChild<HighlightPanel*>(QStringLiteral("sspMenuChoice%1").arg(i));
            if (panel->colour() != kCyan)
                continue;
            ++lit;
            // The lit panel must belong to the menu's focus widget, and the help line must show
            // that choice's accessible description.
            QCOMPARE(p.menu->focusWidget(), p.choice(i));
            QCOMPARE(helpLine(*p.menu), p.choice(i)->accessibleDescription());
        }
        QCOMPARE(lit, 1);
    }

    // With no clients, RefreshNameDisplay leaves the list untouched, which is why the leftover
    // line is still there.
    void emptyListSendsTheFocusToAddNewClient() {
        Program p;
        QVERIFY(p.start());
        p.list()->addItem(QStringLiteral("left from before"));
        p.menu->RefreshNameDisplay(); // no clients: the list is left as it is
        QCOMPARE(p.lines(), QStringList{"left from before"});

        // The focus starts on Exit so that moving it to the list is a real change; the empty list
        // must then pass the focus on to Add New Client, with the frame blue and edit still
        // disabled.
        p.choice(3)->setFocus();
        p.list()->setFocus();
        QVERIFY(p.choice(1)->hasFocus());
        QCOMPARE(frameColour(*p.menu), kBlue);
        QVERIFY(!p.choice(0)->isEnabled());
    }

    // With kMaxClients records, Add New Client is disabled; the maintenance command must give one
    // prompt mentioning "full" and leave both the count and the file size, kMaxClients *
    // kRecordLength bytes, unchanged.
    void fullClientFileDisablesAddAndRefusesTheMaintenanceRecord() {
        Program p(clientNames(kMaxClients));
        MainMenuOptions options;
        options.maintenance = true;
        QVERIFY(p.start(options));
        QVERIFY(!p.choice(1)->isEnabled());
        QCOMPARE(p.lines().size(), kMaxClients);

        auto* nonDeviant = p.menu->findChild<QPushButton*>(QStringLiteral("cmdNonDeviant"));
        QVERIFY(nonDeviant->isVisible());
        nonDeviant->click();
        QCOMPARE(p.prompts.shown.size(), 1);
        QVERIFY(p.prompts.shown[0].text.contains(QStringLiteral("full")));
        QCOMPARE(p.state.ClientCount, kMaxClients);
        QCOMPARE(p.dataDir.read(kClientFileName).size(), kMaxClients * kRecordLength);
    }

    // The command appends a third record and selects it. Its answers sit kItemCount bytes from
    // offset 2 * kRecordLength + 82, that is 82 bytes into the third record, and must equal
    // kNonDeviantAnswers.
    void maintenanceCommandAddsTheNonDeviantClient() {
        Program p(clientNames(2));
        MainMenuOptions options;
        options.maintenance = true;
        QVERIFY(p.start(options));
        p.menu->findChild<QPushButton*>(QStringLiteral("cmdNonDeviant"))->click();
        QVERIFY(p.prompts.shown.isEmpty());
        QCOMPARE(p.state.ClientCount, 3);
        QCOMPARE(p.state.CurrentClient, 3);
        QCOMPARE(p.lines().last(), line(3, QStringLiteral("Nondeviant Test")));
        const std::string file = p.dataDir.read(kClientFileName);
        QCOMPARE(file.size(), 3 * kRecordLength);
        QCOMPARE(file.substr(2 * kRecordLength + 82, kItemCount), std::string(kNonDeviantAnswers));
    }

    // With the files marked write-protected, the one prompt must show the errno value, the
    // operation and the full path, and neither the client count nor the list may grow.
    void maintenanceCommandReportsAFailedWrite() {
        Program p(clientNames(2));
        MainMenuOptions options;
        options.maintenance = true;
        QVERIFY(p.start(options));
        p.files.writeProtected = true;
        p.menu->findChild<QPushButton*>(QStringLiteral("cmdNonDeviant"))->click();
        QCOMPARE(p.prompts.shown.size(), 1);
        // The number, the operation and the file, as the user sees them.
        QCOMPARE(p.prompts.shown[0].text,
                 QStringLiteral("Error %1:Cannot write %2/DATA401.QVJ: Read-only file system")
                     .arg(EROFS)
                     .arg(QString::fromStdString(p.dataDir.path())));
        QCOMPARE(p.state.ClientCount, 2);
        QCOMPARE(p.lines().size(), 2);
    }

    // A different client file appears under the same path while the program runs; writing to it
    // must be refused with a Yes/No question about the data disk.
    void aSwappedDataDiskIsRefusedAndCanBeOpenedAgain() {
        Program p(clientNames(2));
        MainMenuOptions options;
        options.maintenance = true;
        QVERIFY(p.start(options));
        // Another disk with the same mount path: its own client file under the same name.
        p.dataDir.write("other", clientFileBytes({"Other 1", "Other 2", "Other 3"}));
        // The rename replaces the client file with another of three records under the same name,
        // as a swapped disk with the same mount path would look.
        std::filesystem::rename(p.dataDir.file("other"), p.dataDir.file(kClientFileName));

        // Yes is queued as the answer to the question, so the program opens the data disk again.
        p.prompts.answer({QMessageBox::Yes});
        p.menu->findChild<QPushButton*>(QStringLiteral("cmdNonDeviant"))->click();
        QCOMPARE(p.prompts.shown.size(), 1);
        QVERIFY(p.prompts.shown[0].text.startsWith(
            QStringLiteral("The data disk was changed or removed: ")));
        QVERIFY(p.prompts.shown[0].text.endsWith(QStringLiteral("Open the data disk again?")));
        QCOMPARE(p.prompts.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Nothing was written to the other disk's file; the list now shows that disk.
        QCOMPARE(p.dataDir.read(kClientFileName).size(), 3 * kRecordLength);
        // The file still holds only its three records, and the list now shows the names read from
        // it.
        QCOMPARE(p.lines(),
                 (QStringList{line(1, "Other 1"), line(2, "Other 2"), line(3, "Other 3")}));
    }

    // Without the maintenance option the button is hidden, and clicking it from code must still
    // add no client.
    void maintenanceCommandIsHiddenWithoutTheSwitch() {
        Program p(clientNames(1));
        QVERIFY(p.start());
        auto* nonDeviant = p.menu->findChild<QPushButton*>(QStringLiteral("cmdNonDeviant"));
        QVERIFY(!nonDeviant->isVisible());
        nonDeviant->click();
        QCOMPARE(p.state.ClientCount, 1);
    }

    // PrintDOS is stored as "False" before start, while NumLock has no key, which must read as on.
    void optionsToggleTickAndPersist() {
        Program p(clientNames(1));
        p.settings.write("Settings", "PrintDOS", "False");
        QVERIFY(p.start());
        QAction* numLock = action(*p.menu, "mnuOptionsNumLock");
        QAction* printDos = action(*p.menu, "mnuOptionsPrintDOS");
        QVERIFY(numLock->isChecked()); // missing key: on
        QVERIFY(!printDos->isChecked());
        QVERIFY(!p.state.PrintDOS);

        // Each trigger flips the tick and the program state together and writes "True" or "False"
        // to the settings file.
        printDos->trigger();
        QVERIFY(printDos->isChecked());
        QVERIFY(p.state.PrintDOS);
        QCOMPARE(p.settings.value("Settings", "PrintDOS"), std::optional<std::string>("True"));
        printDos->trigger();
        QVERIFY(!printDos->isChecked());
        QVERIFY(!p.state.PrintDOS);
        QCOMPARE(p.settings.value("Settings", "PrintDOS"), std::optional<std::string>("False"));

        numLock->trigger();
        QVERIFY(!numLock->isChecked());
        QVERIFY(!p.menu->numLockFlag());
        QCOMPARE(p.settings.value("Settings", "NumLock"), std::optional<std::string>("False"));

        // The next start reads them back.
        Program again(clientNames(1));
        // The second program reads the first one's settings file, so its menu must start with both
        // options off.
        again.settings = SettingsFile(p.settings.path());
        QVERIFY(again.start());
        QVERIFY(!action(*again.menu, "mnuOptionsNumLock")->isChecked());
        QVERIFY(!action(*again.menu, "mnuOptionsPrintDOS")->isChecked());
    }

    // The timer runs every 1000 ms while NumLock is on. After the option is turned off, the next
    // tick stops the timer; turning the option on starts it again at once.
    void numLockTimerStopsWhenTheOptionIsOff() {
        Program p(clientNames(1));
        QVERIFY(p.start());
        QVERIFY(p.menu->timNumLock().isActive());
        QCOMPARE(p.menu->timNumLock().interval(), 1000);
        action(*p.menu, "mnuOptionsNumLock")->trigger();
        p.menu->numLockTick();
        QVERIFY(!p.menu->timNumLock().isActive());
        action(*p.menu, "mnuOptionsNumLock")->trigger();
        QVERIFY(p.menu->timNumLock().isActive());
    }

    // The settings file now points into a folder that does not exist, so the write fails; an
    // "Error " prompt appears and PrintDOS stays on, both in the state and in the tick.
    void failedOptionWriteChangesNothing() {
        Program p(clientNames(1));
        QVERIFY(p.start());
        p.settings = SettingsFile(p.programDir.file("missing-folder/qvoj.ini"));
        action(*p.menu, "mnuOptionsPrintDOS")->trigger();
        QCOMPARE(p.prompts.shown.size(), 1);
        QVERIFY(p.prompts.shown[0].text.startsWith(QStringLiteral("Error ")));
        QVERIFY(p.state.PrintDOS);
        QVERIFY(action(*p.menu, "mnuOptionsPrintDOS")->isChecked());
    }

    // Both the Exit choice and the Exit menu item must emit exitRequested once and hide the menu,
    // without asking anything first.
    void exitChoiceAndExitMenuEndAtOnce() {
        for (const bool byMenu : {false, true}) {
            Program p(clientNames(1));
            QVERIFY(p.start());
            QSignalSpy ended(p.menu.get(), &frmMainMenu::exitRequested);
            if (byMenu)
                action(*p.menu, "mnuExit")->trigger();
            else
                p.choice(3)->click();
            QCOMPARE(ended.size(), 1);
            QVERIFY(!p.menu->isVisible());
            QVERIFY(p.prompts.shown.isEmpty()); // no question
        }
    }

    // Edit opens ClientInfo, CourtHistory and NewEntry in turn. Each one records what it sees: the
    // menu frame hidden, an editing session for slot 2, RefreshNames false and closeOthers false.
    // All of these must be restored afterwards.
    void editRunsItsThreeScreensWhileTheyProceed() {
        Program p(clientNames(2));
        QVERIFY(p.start());
        QList<ScreenId> opened;
        bool frameHidden = false, editMode = false, refresh = true, closeOthers = true;
        int slot = 0;
        // id and proceed are captured by value because each registered screen runs after this
        // helper has returned; everything else is captured by reference to the test's locals.
        auto screen = [&](ScreenId id, bool proceed) {
            p.screens.registerScreen(id, [&, id, proceed](QWidget*, ClientSession* client) {
                opened << id;
                frameHidden =
                    !p.menu->findChild<QWidget*>(QStringLiteral("frMainMenu"))->isVisible();
                editMode = client && client->editing();
                slot = client ? client->slot() : 0;
                refresh = p.state.RefreshNames;
                closeOthers = p.menu->closeOthers();
                return ScreenOutcome{proceed ? StepEnd::Proceed : StepEnd::Cancel};
            });
        };
        screen(ScreenId::ClientInfo, true);
        screen(ScreenId::CourtHistory, true);
        screen(ScreenId::NewEntry, true);
        p.state.CurrentClient = 2;
        // CurrentClient is set directly, without using the list, so edit has to be enabled by
        // hand.
        p.choice(0)->setEnabled(true);
        p.choice(0)->click();
        QCOMPARE(opened, (QList<ScreenId>{ScreenId::ClientInfo, ScreenId::CourtHistory,
                                          ScreenId::NewEntry}));
        QVERIFY(frameHidden && editMode && !refresh && !closeOthers);
        QCOMPARE(slot, 2);
        QVERIFY(p.state.RefreshNames);
        QVERIFY(p.menu->closeOthers());
        QVERIFY(p.menu->findChild<QWidget*>(QStringLiteral("frMainMenu"))->isVisible());

        opened.clear();
        // Registering ClientInfo again replaces it with one that cancels; the flow must then stop
        // before CourtHistory.
        screen(ScreenId::ClientInfo, false); // cancelled: the flow stops there
        p.choice(0)->setEnabled(true);
        p.choice(0)->click();
        QCOMPARE(opened, QList<ScreenId>{ScreenId::ClientInfo});
    }

    // The screens change the table (a name deleted, a client added or edited); the menu shows
    // the table as it is when they return, and leaves its list alone while they are open.
    void afterEachChoiceTheListShowsTheTableAsItIsNow() {
        // Each choice paired with the first screen it opens.
        const struct {
            int choice;
            ScreenId screen;
        } cases[] = {{0, ScreenId::ClientInfo},
                     {1, ScreenId::SelectEntryMethod},
                     {2, ScreenId::SupervisorOptions}};
        for (const auto& c : cases) {
            Program p(clientNames(2));
            QVERIFY(p.start());
            const QStringList before = p.lines();
            QStringList during;
            p.screens.registerScreen(c.screen, [&](QWidget*, ClientSession*) {
                // Record 2 is copied, renamed and stored back, then a refresh is forced while the
                // screen is open; the list must not change until the screen returns.
                StoreClientRecord(p.state, 2, [&] {
                    ClientRecord r = p.state.ClientRecords[2];
                    r.set(Field::Name, "Changed");
                    return r;
                }());
                p.menu->RefreshNameDisplay(); // as an activation behind the screen would
                during = p.lines();
                return ScreenOutcome{};
            });
            p.state.CurrentClient = 1;
            p.choice(c.choice)->setEnabled(true);
            p.choice(c.choice)->click();
            QCOMPARE(during, before);
            QCOMPARE(p.lines(), (QStringList{line(1, "Client 1"), line(2, "Changed")}));
        }
    }

    // SupervisorOptions is emptied before start and the other two after; three clicks must give
    // exactly three Information prompts and add no client.
    void choicesWithoutTheirScreenSayItPlainly() {
        Program p(clientNames(1));
        p.screens.registerScreen(ScreenId::SupervisorOptions, {}); // as if not in this version
        QVERIFY(p.start());
        p.screens.registerScreen(ScreenId::ClientInfo, {}); // as if this version had none
        p.screens.registerScreen(ScreenId::SelectEntryMethod, {});
        p.choice(0)->setEnabled(true);
        p.choice(0)->click();
        p.choice(1)->click();
        p.choice(2)->click();
        QCOMPARE(p.prompts.shown.size(), 3); // edit stops after the first missing screen
        for (const auto& m : p.prompts.shown) {
            QCOMPARE(m.text, Screens::notAvailableText());
            QCOMPARE(m.icon, Prompts::Icon::Information);
        }
        QCOMPARE(p.state.ClientCount, 1);
    }

    // A hidden dialog named as a court-history screen, left over from an earlier flow, must be
    // closed by activationStep. WA_DeleteOnClose deletes it with deleteLater, so QTRY_VERIFY waits
    // until the QPointer becomes null.
    void activationClosesScreensLeftFromAnEarlierFlow() {
        Program p(clientNames(1));
        QVERIFY(p.start());
        QPointer<QDialog> leftOver = new QDialog;
        leftOver->setObjectName(QStringLiteral("frmCourtHistory"));
        leftOver->setAttribute(Qt::WA_DeleteOnClose);
        leftOver->hide();
        p.menu->activationStep();
        QTRY_VERIFY(leftOver.isNull());
    }
};

QVOJ_SCREEN_TEST(MainMenuTest)
#include "MainMenuTest.moc"
