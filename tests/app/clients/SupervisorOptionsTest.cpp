// The supervisor utilities through the real screens: each tab's operation behind the Secret
// Code, the summary box reaching the report, print all, deletion of names, and what a
// cancelled code, an empty data disk or no data disk at all leave behind.
#include "app/clients/frmSupervisorOptions.h"
#include "app/scoring/frmPrintSelected.h"
#include "app/scoring/frmViewReport.h"
#include "app/shell/ClientListFrame.h"
#include "core/testing/ClientSession.h"
#include "support/Accessibility.h"
#include "support/FakeFileSystem.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ReportCase.h"
#include "support/ScreenTestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// A marker rather than a code: secretCode presses Esc in the prompt when it gets this value,
// instead of typing it.
const QString kCancel = QStringLiteral("<cancel>");

// findChild by object name, so it returns null when no child of that type carries the name; every
// caller dereferences the result at once.
template <typename T> T* child(QWidget* w, const QString& name) {
    return w->findChild<T*>(name);
}
// The screen's buttons are found by index: 0 is "Execute Selection", and the tests click 1 to
// leave the screen without running an operation.
QPushButton* choice(QWidget* w, int i) {
    return child<QPushButton>(w, QStringLiteral("cmdMenuChoice%1").arg(i));
}
QTabWidget* tabs(QWidget* w) {
    return child<QTabWidget>(w, QStringLiteral("sstSupervisorOperations"));
}

// On the supervisor screen: the tab and print option chosen, then "Execute Selection" (once
// this step has returned, so the driver can handle the windows it opens).
ModalDriver::Step execute(int tab, int option = 0, bool summary = false) {
    // The print option is clicked only on tab 0, since the radio buttons belong to that tab. The
    // summary box is toggled by a click, so passing true ticks a box that starts unticked.
    return [=](QWidget* w) {
        tabs(w)->setCurrentIndex(tab);
        if (tab == 0)
            child<QRadioButton>(w, QStringLiteral("optPrintOption%1").arg(option))->click();
        if (summary)
            child<QCheckBox>(w, QStringLiteral("chkSumPage"))->click();
        // The click is queued with w as its context, so the modal windows that Execute opens start
        // after this step has returned and the driver can take them. If w is destroyed first, the
        // queued click is dropped.
        QTimer::singleShot(0, w, [w] { choice(w, 0)->click(); });
    };
}

// In the Secret Code prompt: the entry and Enter, or Esc.
ModalDriver::Step secretCode(const QString& entry) {
    // Each step finds the prompt's own field, so key events reach the line edit whatever widget
    // holds the focus.
    return [=](QWidget* w) {
        auto* field = child<QLineEdit>(w, QStringLiteral("txtInput"));
        if (entry == kCancel) {
            QTest::keyClick(field, Qt::Key_Escape);
            return;
        }
        // keyClicks types the entry one character at a time; Return then submits it, and a wrong
        // entry makes the prompt ask again.
        QTest::keyClicks(field, entry);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

// Opened with no parent and no session. The call returns only once the screen has closed, by which
// time every step queued on the driver has run or been left pending.
ScreenOutcome openSupervisor(ReportCase& c) {
    return c.screens.open(ScreenId::SupervisorOptions, nullptr);
}

// Reads the client file from disk rather than the in-memory table, so it shows what was actually
// saved. Slots start at 1: slot 3 starts at byte 2 × kRecordLength, and its first 25 bytes are
// what these tests compare as the name.
std::string fileName(const ReportCase& c, int slot) {
    const std::string bytes = readFile(c.state.ClientFilePath);
    return bytes.substr(std::size_t(slot - 1) * kRecordLength, 25);
}

} // namespace

// Each test builds its own ReportCase and ModalDriver. Steps queued with then() are run in order,
// one for each window that opens while a screen runs.
class SupervisorOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // The tab chosen is the operation "Execute Selection" performs: the wheel over the tabs
    // while the focus is elsewhere does not choose another.
    void theWheelChoosesNoOperationWithoutTheFocus() {
        // One client is enough here: only the tab index matters.
        ReportCase c(1);
        ModalDriver driver;
        int tab = -1;
        driver.then([&](QWidget* w) {
            // Execute starts with the focus, so the tab bar does not have it when the wheel event
            // arrives.
            QCOMPARE(w->focusWidget(), choice(w, 0));
            QTabBar* bar = tabs(w)->tabBar();
            const QPointF at = QPointF(bar->rect().center());
            // An angle delta of −120 is one notch of a standard wheel, downwards; the event is
            // sent straight to the bar, not through the window.
            QWheelEvent e(at, QPointF(bar->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &e);
            tab = tabs(w)->currentIndex();
            choice(w, 1)->click();
        });
        openSupervisor(c);
        // Still the first tab: the wheel changed nothing without the focus.
        QCOMPARE(tab, 0);
    }

    void viewingWithTheSummaryBoxTickedShowsTheSummaryAndOnlyWhileTheScreenIsOpen() {
        ReportCase c;
        c.state.CurrentClient = 1;
        ModalDriver driver;
        // The view option of the print tab, with the summary box ticked.
        driver.then(execute(0, 0, true));
        // Lower-case "k" is accepted here, just as "K" is in the selection test.
        driver.then(secretCode(QStringLiteral("k")));
        QString shown;
        driver.then([&](QWidget* w) {
            // The viewer is read only once its report is on screen; finish(true) then closes it,
            // so the supervisor screen can return.
            whenReportShown(w, [&, w] {
                auto* viewer = static_cast<frmViewReport*>(w);
                shown = viewer->reportBox()->toPlainText();
                viewer->finish(true);
            });
        });
        openSupervisor(c);
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(c.report(), expectedReport("REPORT_1_summary.PRN"));
        QVERIFY(shown.contains(QStringLiteral("ONE-PAGE SUMMARY")));

        // Once the screen has gone, a report is plain again.
        driver.then([](QWidget* w) {
            whenReportShown(w, [w] { static_cast<frmViewReport*>(w)->finish(true); });
        });
        // Opened directly, outside the supervisor screen, the same viewer produces the plain
        // report: the summary setting does not outlive that screen.
        c.screens.open(ScreenId::ViewReport, nullptr);
        QCOMPARE(c.report(), expectedReport("REPORT_1.PRN"));
    }

    void theSelectionOptionPrintsClients2And5() {
        ReportCase c;
        ModalDriver driver;
        driver.then(execute(0, 1));
        driver.then(secretCode(QStringLiteral("K")));
        driver.then([](QWidget* w) {
            QListWidget* list = static_cast<frmPrintSelected*>(w)->clientList()->list();
            (void)QTest::qWaitFor([&] { return list->count() == 6; }, 5000);
            // Rows 1 and 4 hold clients 2 and 5; with both selected, Execute prints exactly those
            // two.
            list->item(1)->setSelected(true);
            list->item(4)->setSelected(true);
            choice(w, 0)->click();
        });
        openSupervisor(c);
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(c.rawPrinter.jobs.size(), std::size_t(2));
        // Each raw job is the report followed by a form feed and CR LF.
        QCOMPARE(c.rawPrinter.jobs[0].bytes, expectedReport("REPORT_2.PRN") + "\f\r\n");
        QCOMPARE(c.rawPrinter.jobs[1].bytes, expectedReport("REPORT_5.PRN") + "\f\r\n");
        // The last client printed is left current.
        QCOMPARE(c.state.CurrentClient, 5);
    }

    void printAllPrintsThreeReportsInSlotOrderAndLeavesNoCopies() {
        ReportCase c(3);
        // Client 2 is made current first, so the final check shows that print all changes it to 1.
        c.state.CurrentClient = 2;
        // With PrintDOS off, the jobs go to the page printer as split pages instead of to the raw
        // printer.
        c.state.PrintDOS = false;
        ModalDriver driver;
        driver.then(execute(0, 2));
        driver.then(secretCode(QStringLiteral("k")));
        openSupervisor(c);
        QCOMPARE(c.pagePrinter.jobs.size(), std::size_t(3));
        for (int client = 1; client <= 3; ++client) {
            const auto& job = c.pagePrinter.jobs[std::size_t(client - 1)];
            QCOMPARE(job.title, QStringLiteral("QVO-J report, client %1").arg(client));
            QCOMPARE(job.pages.pages,
                     SplitReportPages(expectedReport("REPORT_" + std::to_string(client) + ".PRN"))
                         .pages);
        }
        QCOMPARE(c.state.CurrentClient, 1);
        QVERIFY(c.leftInTemp().empty());
        // The rfind call with position 0 tests for the "temp" prefix: any file in the program
        // folder whose name starts with it is treated as a leftover print copy.
        for (const auto& f : std::filesystem::directory_iterator(c.programDir.path()))
            QVERIFY2(f.path().filename().string().rfind("temp", 0) != 0, "a copy was left");
    }

    void theVerifyTabOpensVerificationForTheCurrentClient() {
        // Client 7 is not on file (there are six): refused, nothing opened.
        for (const int current : {4, 7}) {
            ReportCase c;
            c.state.CurrentClient = current;
            int verified = 0;
            // The Verify stub records the slot it was given and reports the client as stored, so
            // outcome.stored shows whether verification was reached at all.
            c.screens.registerScreen(ScreenId::Verify, [&](QWidget*, ClientSession* client) {
                verified = client->slot();
                return ScreenOutcome{StepEnd::Proceed, true};
            });
            ModalDriver driver;
            driver.then(execute(1));
            driver.then(secretCode(QStringLiteral("k")));
            const ScreenOutcome outcome = openSupervisor(c);
            // Only client 4 exists, so only it reaches verification; 7 is refused with a prompt.
            QCOMPARE(outcome.stored, current == 4);
            if (current == 4) {
                QCOMPARE(verified, 4);
                QVERIFY(c.prompts.shown.isEmpty());
                continue;
            }
            QCOMPARE(verified, 0);
            QCOMPARE(c.prompts.texts(), QStringList{"Select a client in the Client List first."});
        }
    }

    void deletingNamesSkipsANameDeletedBefore() {
        ReportCase c(3);
        ClientRecord second = c.state.ClientRecords[2];
        // Client 2 is marked as deleted before the run; its saved bytes must come through
        // unchanged, while clients 1 and 3 are written over.
        second.set(Field::NameDeleted, "1");
        StoreClientRecord(c.state, 2, second);
        const std::string before1 = fileName(c, 1), before2 = fileName(c, 2),
                          before3 = fileName(c, 3);

        ModalDriver driver;
        driver.then(execute(2));
        driver.then(secretCode(QStringLiteral("k")));
        openSupervisor(c);

        QCOMPARE(fileName(c, 2), before2);
        QVERIFY(fileName(c, 1) != before1);
        QVERIFY(fileName(c, 3) != before3);
        QCOMPARE(c.state.ClientRecords[3].get(Field::NameDeleted), std::string("1"));
        // Two prompts: the warning, which defaults to No, and then the completion notice.
        QCOMPARE(c.prompts.shown.size(), 2);
        const auto& warning = c.prompts.shown[0];
        QCOMPARE(warning.title, QStringLiteral("WARNING!"));
        QCOMPARE(warning.icon, Prompts::Icon::Critical);
        QCOMPARE(warning.text, frmSupervisorOptions::deleteNamesWarning());
        QCOMPARE(warning.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(warning.defaultButton, QMessageBox::No);
        QCOMPARE(c.prompts.shown[1].text,
                 QStringLiteral("Process complete. Press Enter to continue."));
        QCOMPARE(c.prompts.shown[1].icon, Prompts::Icon::None);
    }

    // (The main menu rebuilds its list from the table after every choice: MainMenuTest.)
    void aFailedSaveWhileDeletingIsShown() {
        FakeFileSystem files;
        ReportCase c(3, files);
        const std::string file = readFile(c.state.ClientFilePath);
        // The fake file system makes the write fail with ENOSPC, which on Linux is errno 28, hence
        // the "Error 28:" prompt.
        files.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
        ModalDriver driver;
        driver.then(execute(2));
        driver.then(secretCode(QStringLiteral("k")));
        openSupervisor(c);
        QCOMPARE(c.prompts.shown.size(), 2); // the warning, then the failure; no "complete"
        QVERIFY(c.prompts.shown[1].text.startsWith(QStringLiteral("Error 28:")));
        // The names were written over in place before the save that failed: they stay so, in
        // the file as on the list, and none is marked deleted yet.
        std::string table;
        // The table is rebuilt from the in-memory records and compared with the file, so memory
        // and disk must agree after the failure.
        for (int n = 1; n <= c.state.ClientCount; ++n) {
            const ClientRecord& r = c.state.ClientRecords[std::size_t(n)];
            table += r.bytes();
            QCOMPARE(r.get(Field::NameDeleted), std::string("0"));
            QVERIFY(r.get(Field::Name) != file.substr(std::size_t(n - 1) * kRecordLength, 25));
        }
        QCOMPARE(readFile(c.state.ClientFilePath), table);
    }

    void aCancelledCodeDoesNothingAndClosesTheScreen_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("wrongFirst");
        // Five operations: the three print options, verify and delete names. Each is run twice,
        // plain cancel and wrong-then-cancel, giving ten rows.
        const struct {
            const char* name;
            int tab, option;
        } operations[] = {{"view", 0, 0},
                          {"selection", 0, 1},
                          {"print all", 0, 2},
                          {"verify", 1, 0},
                          {"delete names", 2, 0}};
        for (const auto& op : operations) {
            QTest::addRow("%s, cancelled", op.name) << op.tab << op.option << false;
            QTest::addRow("%s, wrong code, then cancelled", op.name) << op.tab << op.option << true;
        }
    }
    void aCancelledCodeDoesNothingAndClosesTheScreen() {
        QFETCH(int, tab);
        QFETCH(int, option);
        QFETCH(bool, wrongFirst);
        ReportCase c(3);
        bool verified = false;
        c.screens.registerScreen(ScreenId::Verify, [&](QWidget*, ClientSession*) {
            verified = true;
            return ScreenOutcome{};
        });
        const std::string file = readFile(c.state.ClientFilePath);
        ModalDriver driver;
        driver.then(execute(tab, option));
        if (wrongFirst)
            driver.then(secretCode(QStringLiteral("KK")));
        driver.then(secretCode(kCancel));
        const ScreenOutcome outcome = openSupervisor(c);

        QCOMPARE(driver.pending(), 0);
        // One step each for Execute, the optional wrong code and the cancel. A further window
        // would have needed a step of its own.
        QCOMPARE(driver.handled(), wrongFirst ? 3 : 2); // no other screen was opened
        QVERIFY(!outcome.proceeded());
        QVERIFY(!verified);
        QVERIFY(c.rawPrinter.jobs.empty());
        // Neither a view nor a print ran, so no report file was written.
        QVERIFY(!std::filesystem::exists(c.state.paths.reportFile()));
        QCOMPARE(readFile(c.state.ClientFilePath), file);
        QCOMPARE(c.prompts.texts(), wrongFirst
                                        ? QStringList{"Incorrect Secret Code.  Please try again."}
                                        : QStringList{});
    }

    void withoutClientsOrADataDiskTheScreenSaysSoAndCloses() {
        for (const bool noDisk : {false, true}) {
            // A ReportCase with 0 clients. With noDisk set, the data path and the client file path
            // are cleared as well, so the screen must tell the two cases apart.
            ReportCase c(0);
            if (noDisk) {
                c.state.DataPath.clear();
                c.state.ClientFilePath.clear();
            }
            ModalDriver driver; // nothing to do: the screen must close by itself
            openSupervisor(c);
            // The prompts are recorded rather than shown modally, so the screen closes on its own
            // right after its single message.
            QCOMPARE(c.prompts.shown.size(), 1);
            const auto& m = c.prompts.shown[0];
            QCOMPARE(m.icon, Prompts::Icon::Information);
            if (noDisk) {
                QCOMPARE(m.title, QStringLiteral("No Data Disk"));
            } else {
                QCOMPARE(m.title, QStringLiteral("Empty Data Disk"));
                QCOMPARE(m.text, QStringLiteral("There are no clients on this data disk.\n"
                                                "Returning to main menu."));
            }
        }
    }

    void everyControlHasANameAndItsHelp() {
        ReportCase c(2);
        // Starts with a placeholder problem, so the check fails if the step never ran.
        QStringList problems{QStringLiteral("not checked")};
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            (void)QTest::qWaitForWindowActive(w);
            problems = accessibilityProblems(w);
            // Qt's accessible tab bar reports the current tab's name and never a description;
            // the help line's text for the tab bar is checked with the tabs below.
            problems.removeIf([](const QString& p) {
                // This exact line from the accessibility check is dropped; the help for the tab
                // bar is checked in the next test.
                return p ==
                       QLatin1String("qt_tabwidget_tabbar (QTabBar): no accessible description");
            });
            choice(w, 1)->click();
        });
        openSupervisor(c);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void theTabsShowTheirClientHelpAndOption() {
        ReportCase c(2);
        c.state.CurrentClient = 2;
        const QString name = QString::fromStdString(c.state.ClientRecords[2].get(Field::Name));
        struct Seen {
            QString client, help;
            int checkedOption;
        };
        QList<Seen> seen;
        bool tabPanelLit = false;
        QString focusAfterTabBar;
        QString optionHelp, title;
        bool optionBold = false, summaryBold = false;
        QString tabBarHelp;
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            (void)QTest::qWaitForWindowActive(w); // the focus rules need the focus
            title = w->windowTitle();
            auto* label = child<QLabel>(w, QStringLiteral("lblNameDisplay"));
            auto* panel = child<QLabel>(w, QStringLiteral("MsgPanel"));
            // Records the name label, the help panel and the checked print option; −1 means none
            // is checked.
            const auto look = [&] {
                int checked = -1;
                for (int i = 0; i < 3; ++i)
                    if (child<QRadioButton>(w, QStringLiteral("optPrintOption%1").arg(i))
                            ->isChecked())
                        checked = i;
                seen << Seen{label->text(), panel->text(), checked};
            };
            look();
            auto* option2 = child<QRadioButton>(w, QStringLiteral("optPrintOption2"));
            option2->setFocus();
            option2->click();
            optionHelp = panel->text();
            optionBold = option2->font().bold();
            auto* summary = child<QCheckBox>(w, QStringLiteral("chkSumPage"));
            summary->click();
            summaryBold = summary->font().bold();
            // Alt+D moves to the delete tab, where the label reads "All Clients". Alt+R returns to
            // the print tab, whose help is then empty and where option 2 is still checked.
            QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
            look();
            QTest::keyClick(w, Qt::Key_R, Qt::AltModifier);
            look();
            // The focus is moved off and then onto the tab bar, so the bar gains it afresh; that
            // is when the panel lights cyan and the help line changes.
            choice(w, 1)->setFocus();
            tabs(w)->tabBar()->setFocus();
            tabPanelLit =
                child<HighlightPanel>(w, QStringLiteral("sspMenuChoice2"))->colour() == kCyan;
            tabBarHelp = panel->text();
            // The focus leaves the bar before the tab changes, so the next setFocus is a fresh
            // arrival on a tab other than the print tab.
            choice(w, 1)->setFocus();
            // On the other tabs the tab control passes the focus on to "Execute Selection".
            tabs(w)->setCurrentIndex(1);
            tabs(w)->tabBar()->setFocus();
            // focusWidget can be null, so an empty name stands for "no focus".
            focusAfterTabBar = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            choice(w, 1)->click();
        });
        openSupervisor(c);

        QCOMPARE(title, QStringLiteral("Supervisor Options"));
        QCOMPARE(optionHelp,
                 QStringLiteral("Use the arrow keys or mouse to choose print operation."));
        QVERIFY(optionBold);
        QVERIFY(summaryBold);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].client, name);
        QCOMPARE(seen[1].client, QStringLiteral("All Clients"));
        QCOMPARE(seen[1].help, QStringLiteral("Click Execute to perform delete names operation."));
        QCOMPARE(seen[2].client, name);
        QCOMPARE(seen[2].help, QString());
        QCOMPARE(seen[2].checkedOption, 2);
        QVERIFY(tabPanelLit);
        QCOMPARE(tabBarHelp, QStringLiteral("Choose the operation with the arrow keys, or with Alt "
                                            "and R, V or D."));
        QCOMPARE(focusAfterTabBar, QStringLiteral("cmdMenuChoice0"));
    }
};

QVOJ_SCREEN_TEST(SupervisorOptionsTest)
#include "SupervisorOptionsTest.moc"
