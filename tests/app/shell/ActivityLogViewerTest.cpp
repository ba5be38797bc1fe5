// The activity log's viewer, with the keyboard: behind the Secret Code from the main menu's
// Options; newest line first, the chain's state above; one client chosen from the list or by
// its number; a line in full; "Save as CSV" of the lines shown, a failed write naming the
// file; no data location or a log not whole said so.
#include "app/shell/ProgramServices.h"
#include "app/shell/frmActivityLog.h"
#include "core/audit/LogView.h"
#include "support/Accessibility.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenSteps.h"
#include "support/ScreenTestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// .at throws for a slot outside the loaded records.
ClientRef client(const Program& p, int slot) {
    return ClientRef(slot, p.state.ClientRecords.at(std::size_t(slot)));
}

// A program on two clients whose log holds, after its start: client 1's report viewed, client
// 2's printed, client 1's saved as a PDF.
struct Logged : Program {
    // The two records differ only in their IDs, A-1 and B-2, which the client list shows.
    Logged() : Program(clientNames(2)) {
        dataDir.write(kClientFileName, [] {
            ClientRecord a, b;
            a.set(Field::ID, "A-1");
            b.set(Field::ID, "B-2");
            return std::string(a.bytes()) + std::string(b.bytes());
        }());
    }
    // Nothing is logged if the program fails to start. Otherwise three events follow the start's
    // own lines.
    bool startAndLog() {
        if (!start(MainMenuOptions{false, 5, false}))
            return false;
        state.log().record(ReportViewed{client(*this, 1)});
        // Printer "office", job 4, raw mode: the later tests look for "office" in the log.
        state.log().record(ReportPrinted{client(*this, 2), "office", 4, PrintMode::Raw});
        state.log().record(ReportSavedAsPdf{client(*this, 1)});
        return true;
    }
};

QTableView* table(QWidget* w) {
    return w->findChild<QTableView*>(QStringLiteral("grdLog"));
}
QComboBox* clients(QWidget* w) {
    return w->findChild<QComboBox*>(QStringLiteral("cmbClient"));
}
QString helpLine(QWidget* w) {
    return w->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

// The events the table shows, top to bottom.
QStringList events(QWidget* w) {
    // Column 1 holds each row's event name, so this lists the events newest first.
    QStringList out;
    QAbstractItemModel* m = table(w)->model();
    for (int row = 0; row < m->rowCount(); ++row)
        out << m->index(row, 1).data().toString();
    return out;
}

// Runs `then` once the viewer has read the log (it reads it when it is first shown).
void whenLoaded(QWidget* viewer, std::function<void()> then) {
    // lblChain stays empty until the log is read, so the poll checks it every 5 ms. It stops and
    // schedules its own deletion before calling `then`, so `then` runs only once; being a child of
    // the viewer, it also goes when the viewer goes.
    auto* poll = new QTimer(viewer);
    QObject::connect(poll, &QTimer::timeout, viewer, [viewer, poll, then] {
        if (viewer->findChild<QLabel*>(QStringLiteral("lblChain"))->text().isEmpty())
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(5);
}

// The Secret Code box that comes next: `entry` typed and Enter, or Esc when empty.
void secretCode(ModalDriver& driver, const QString& entry) {
    driver.then([entry](QWidget* box) {
        // An empty entry stands for cancelling, and Esc is sent to the input field itself.
        if (entry.isEmpty())
            QTest::keyClick(box->findChild<QLineEdit*>(QStringLiteral("txtInput")), Qt::Key_Escape);
        else
            typeSecretCode(box, entry);
    });
}

// Options, "Activity Log..." with the keyboard: Alt+O, then A.
void chooseActivityLog(Program& p) {
    // The menu must be the active window for Alt+O to reach its menu bar.
    p.menu->activateWindow();
    QApplication::setActiveWindow(p.menu.get());
    QTest::keyClick(p.menu.get(), Qt::Key_O, Qt::AltModifier);
    // The Options menu is found under the object name mnuAudio.
    QMenu* options = p.menu->findChild<QMenu*>(QStringLiteral("mnuAudio"));
    QTRY_VERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_A);
}

} // namespace

class ActivityLogViewerTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnlyBehindTheSecretCode() {
        Logged p;
        QVERIFY(p.startAndLog());
        ModalDriver driver;
        // The cancelled box must open no viewer; one handled step confirms only the box appeared.
        secretCode(driver, QString()); // cancelled: no viewer
        chooseActivityLog(p);
        QTRY_COMPARE(driver.pending(), 0);
        QCOMPARE(driver.handled(), 1);

        // The first code is refused with one message and a second box then takes the next entry,
        // after which the viewer opens.
        secretCode(driver, QStringLiteral("X"));
        secretCode(driver, QStringLiteral("K"));
        QString title, chain, help;
        QStringList shown, problems{QStringLiteral("not checked")};
        driver.then([&](QWidget* w) {
            whenLoaded(w, [&, w] {
                title = w->windowTitle();
                chain = w->findChild<QLabel*>(QStringLiteral("lblChain"))->text();
                shown = events(w);
                help = helpLine(w);
                problems = accessibilityProblems(w);
                press(Qt::Key_Escape);
            });
        });
        chooseActivityLog(p);
        QTRY_COMPARE(driver.pending(), 0);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        QCOMPARE(title, QStringLiteral("Activity Log"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(help, QStringLiteral("Choose whose lines to show with the arrow keys, or type "
                                      "a client's number."));
        // The wrong code is in the log the viewer was opened on: newest first.
        QCOMPARE(shown, (QStringList{"wrong Secret Code", "report saved as PDF", "report printed",
                                     "report viewed", "data location opened", "log started"}));
        // Six lines: the log's start, the data location, the three logged events and the refused
        // code.
        QCOMPARE(chain, QStringLiteral("DATA401.LOG: 6 lines, every one in the chain"));
        QCOMPARE(p.prompts.texts(), QStringList{"Incorrect Secret Code.  Please try again."});
    }

    void showsOneClientChosenFromTheListOrByNumber() {
        Logged p;
        QVERIFY(p.startAndLog());
        ModalDriver driver;
        QStringList all, first, second, afterNine;
        QString line, tableHelp;
        int beeps = -1;
        driver.then([&](QWidget* w) {
            whenLoaded(w, [&, w] {
                // Focus starts on the client list.
                QCOMPARE(focused(), static_cast<QWidget*>(clients(w)));
                all = events(w);
                // Down moves from all clients to client 1, whose lines are the PDF save and the
                // view.
                press(Qt::Key_Down); // "Client 1 (ID A-1)"
                first = events(w);
                // Typing a client's number chooses that client.
                type(QStringLiteral("2"));
                second = events(w);
                // With no client 9 the choice stays on client 2, and one beep is the only sign.
                type(QStringLiteral("9")); // no client 9 in the log
                beeps = p.prompts.beeps;
                afterNine = events(w);
                // Tab moves to the table, which changes the help line; txtLine then shows the
                // chosen line in full.
                press(Qt::Key_Tab);
                tableHelp = helpLine(w);
                line = w->findChild<QPlainTextEdit*>(QStringLiteral("txtLine"))->toPlainText();
                press(Qt::Key_Escape);
            });
        });
        p.screens.open(ScreenId::ActivityLog, p.menu.get());
        QCOMPARE(driver.pending(), 0);

        // Opened through screens.open, no Secret Code is asked, so no "wrong Secret Code" line:
        // five in all.
        QCOMPARE(all.size(), 5);
        QCOMPARE(first, (QStringList{"report saved as PDF", "report viewed"}));
        QCOMPARE(second, QStringList{"report printed"});
        QCOMPARE(afterNine, second);
        QCOMPARE(beeps, 1);
        QCOMPARE(tableHelp, QStringLiteral("The log's lines, newest first. Use the arrow and "
                                           "page keys to choose one."));
        QVERIFY2(line.contains(QStringLiteral("report printed")) &&
                     line.contains(QStringLiteral("printer = office")),
                 qPrintable(line));
    }

    void savesTheLinesShownAndNamesAFileItCannotWrite() {
        Logged p;
        QVERIFY(p.startAndLog());
        TempDir out;
        // The chooser returns whatever target holds when it is called, so changing it between the
        // two saves sends the second one elsewhere.
        QString target = QString::fromStdString(out.file("log.csv"));
        QString suggested;
        const ProgramServices services = p.services();
        frmActivityLog viewer(services, p.menu.get(), [&](QWidget*, const QString& offered) {
            suggested = offered;
            return target;
        });
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            whenLoaded(w, [&, w] {
                // Typing 2 keeps only client 2's lines, and three Tabs reach "Save as CSV".
                type(QStringLiteral("2")); // client 2's lines only
                press(Qt::Key_Tab);
                press(Qt::Key_Tab);
                press(Qt::Key_Tab); // "Save as CSV"
                press(Qt::Key_Return);
                // A folder that does not exist makes the second save fail.
                target = QString::fromStdString(out.file("no such folder/log.csv"));
                press(Qt::Key_Return);
                press(Qt::Key_Escape);
            });
        });
        viewer.run();
        QCOMPARE(driver.pending(), 0);

        QVERIFY2(suggested.endsWith(QStringLiteral("-client-2-") +
                                    QDate::currentDate().toString(Qt::ISODate) +
                                    QStringLiteral(".csv")),
                 qPrintable(suggested));
        // The expected CSV is built from the log on disk by the same filter and order the viewer
        // shows: client 2, newest first.
        const std::vector<LogRow> rows =
            ForClient(NewestFirst(ReadActivityLogs(p.files, p.dataDir.path())), 2);
        QCOMPARE(out.read("log.csv"), ActivityLogCsv(rows));
        // The failed write is the only prompt, and it names the file.
        QCOMPARE(p.prompts.shown.size(), 1);
        QVERIFY2(p.prompts.shown[0].text.contains(target), qPrintable(p.prompts.shown[0].text));
    }

    void noDataLocationOrALogNotWholeIsSaid() {
        {
            Logged p;
            QVERIFY(p.startAndLog());
            // With the data path cleared the viewer has no log, so only a message is shown.
            p.state.DataPath.clear();
            p.screens.open(ScreenId::ActivityLog, p.menu.get());
            QCOMPARE(p.prompts.texts(), QStringList{"No data location is open, so there is no "
                                                    "activity log to show."});
        }
        Logged p;
        QVERIFY(p.startAndLog());
        std::string bytes = p.dataDir.read("DATA401.LOG");
        bytes[bytes.find("office")] = 'O';
        p.dataDir.write("DATA401.LOG", bytes);
        ModalDriver driver;
        QString chain;
        QStringList shown;
        driver.then([&](QWidget* w) {
            whenLoaded(w, [&, w] {
                chain = w->findChild<QLabel*>(QStringLiteral("lblChain"))->text();
                shown = events(w);
                press(Qt::Key_Escape);
            });
        });
        p.screens.open(ScreenId::ActivityLog, p.menu.get());
        QCOMPARE(chain, QStringLiteral("DATA401.LOG: line 4 does not follow from the line "
                                       "before it: a line was changed, removed or moved here"));
        // Every line is still shown, though the chain is broken.
        QCOMPARE(shown.size(), 5); // every line is shown all the same
    }
};

QVOJ_SCREEN_TEST(ActivityLogViewerTest)
#include "ActivityLogViewerTest.moc"
