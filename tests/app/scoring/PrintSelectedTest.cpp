// The print selection: the chosen clients' reports in list order, exactly as made, all of them,
// none, a printer that fails on the way and what the supervisor answers then, the progress
// window while the jobs go out, Esc, and what each control says on the help line.
#include "app/scoring/PrintReport.h"
#include "app/scoring/frmPrintSelected.h"
#include "app/shell/Application.h"
#include "app/shell/ClientListFrame.h"
#include "support/Accessibility.h"
#include "support/ModalDriver.h"
#include "support/ReportCase.h"
#include "support/ScreenTestMain.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace qvoj;
using namespace qvoj::test;

namespace {

QPushButton* choice(QWidget* w, int i) {
    return w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
}

// Clicks at the centre of the row's visual rectangle, so the list's own mouse selection handling
// runs as it would for a user.
void clickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// What one pass through the screen saw: whether the screen's run reported it proceeded, and
// whether choice 0 (Print Selected) was enabled before any row was clicked.
struct Run {
    bool proceeded = false;
    bool printEnabled = false;
};

// Opens the screen, clicks the rows given, then the choice given.
Run run(ReportCase& c, const QList<int>& rows, int finalChoice) {
    frmPrintSelected screen(c.services, {});
    ModalDriver driver;
    Run r;
    // Runs once the screen is the modal window. The rows can arrive after it opens, so it first
    // waits up to 5 s for the list to have any, or the clicks would find no item.
    driver.then([&](QWidget* w) {
        (void)QTest::qWaitFor([&] { return screen.clientList()->list()->count() > 0; }, 5000);
        r.printEnabled = choice(w, 0)->isEnabled();
        for (int row : rows)
            clickRow(screen.clientList()->list(), row);
        choice(w, finalChoice)->click();
        // Choices that leave the screen open, such as Select All or Print with nothing selected,
        // would keep run() waiting; closing it lets run() return.
        if (w->isVisible())
            w->close();
    });
    r.proceeded = screen.run().proceeded();
    return r;
}

// The bytes of each job the raw printer took, in the order taken, so a comparison checks both each
// report and the printing order.
std::vector<std::string> rawJobs(const ReportCase& c) {
    std::vector<std::string> out;
    for (const auto& job : c.rawPrinter.jobs)
        out.push_back(job.bytes);
    return out;
}

// Each client's expected report followed by "\f\r\n", the form feed and line end a raw job
// carries; for example, clients {2, 5} give REPORT_2.PRN's text plus that trailer, then
// REPORT_5.PRN's.
std::vector<std::string> expectedJobs(std::initializer_list<int> clients) {
    std::vector<std::string> out;
    for (int client : clients)
        out.push_back(expectedReport("REPORT_" + std::to_string(client) + ".PRN") + "\f\r\n");
    return out;
}

} // namespace

class PrintSelectedTest : public QObject {
    Q_OBJECT

private slots:
    // The program's own font, so that the screen is measured as the user sees it.
    void initTestCase() { setUpApplication(); }

    void clients2And5PrintInListOrderAndNoCopiesStay() {
        ReportCase c;
        c.state.CurrentClient = 1;
        // Row is client minus one, so rows 4 then 1 select clients 5 then 2. The jobs still come
        // out as 2 then 5, and CurrentClient is left at 5, the last one printed.
        const Run r = run(c, {4, 1}, 0); // clicked 5 first, printed in list order
        QVERIFY(r.printEnabled);
        QVERIFY(r.proceeded);
        QCOMPARE(rawJobs(c), expectedJobs({2, 5}));
        QCOMPARE(c.rawPrinter.jobs[1].title, QStringLiteral("QVO-J report, client 5"));
        QCOMPARE(c.state.CurrentClient, 5);
        QVERIFY(c.leftInTemp().empty());
        QVERIFY(c.prompts.shown.isEmpty());
    }

    // The first pass uses Select All only: it leaves the screen open, run closes it, and c must
    // have no jobs. The second pass on d follows Select All with Print.
    void selectAllPrintsEveryClient() {
        ReportCase c(3);
        run(c, {}, 1);
        // "Select All" leaves the screen open; Print Selected then prints all three.
        ReportCase d(3);
        frmPrintSelected screen(d.services, {});
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            (void)QTest::qWaitFor([&] { return screen.clientList()->list()->count() > 0; }, 5000);
            choice(w, 1)->click();
            choice(w, 0)->click();
        });
        screen.run();
        QCOMPARE(rawJobs(d), expectedJobs({1, 2, 3}));
        QVERIFY(rawJobs(c).empty());
    }

    void nothingIsPrintedWithoutASelectionOrOnReturn() {
        // Two cases: Print with no row selected, and row 1 selected then Return to Main Menu.
        // Neither may print, move CurrentClient off 3 or leave a file in the temp folder.
        for (const auto& [rows, finalChoice] :
             {std::pair<QList<int>, int>{{}, 0}, std::pair<QList<int>, int>{{1}, 2}}) {
            ReportCase c;
            c.state.CurrentClient = 3;
            run(c, rows, finalChoice);
            QVERIFY(c.rawPrinter.jobs.empty());
            QCOMPARE(c.state.CurrentClient, 3);
            QVERIFY(c.leftInTemp().empty());
        }
    }

    // Each row gives the answers queued for the single failure, the clients that then print, and
    // how many printer lookups the run makes. Retry reprints client 1, Skip goes on with 2 and 3,
    // and Cancel, or a closed box with no answer, prints nothing and looks up no more.
    void aFailedJobAsksAndTheAnswerDecidesWhatFollows_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<int>>("printed");
        QTest::addColumn<int>("lookups");
        QTest::newRow("skip this client")
            << QStringList{"Skip this client"} << QList<int>{2, 3} << 2;
        QTest::newRow("retry") << QStringList{"Retry"} << QList<int>{1, 2, 3} << 2;
        QTest::newRow("cancel the rest") << QStringList{"Cancel the rest"} << QList<int>{} << 1;
        QTest::newRow("box closed") << QStringList{} << QList<int>{} << 1;
    }
    void aFailedJobAsksAndTheAnswerDecidesWhatFollows() {
        QFETCH(QStringList, answers);
        QFETCH(QList<int>, printed);
        QFETCH(int, lookups);
        ReportCase c(3);
        // The first job, client 1's, fails once; every job after that succeeds.
        c.rawPrinter.failures = 1;
        for (const QString& a : answers)
            c.prompts.answerChoice({a});
        run(c, {0, 1, 2}, 0);
        QCOMPARE(c.prompts.shown.size(), 1);
        QCOMPARE(c.prompts.shown[0].title, kPrinterErrorTitle);
        // The message joins the general printer error text, a blank line and the client's place in
        // the run.
        QCOMPARE(c.prompts.shown[0].text,
                 kPrinterErrorText +
                     QStringLiteral("\n\nThe report of client 1 (1 of 3) has not been printed."));
        QCOMPARE(c.prompts.shown[0].choices,
                 (QStringList{"Retry", "Skip this client", "Cancel the rest"}));
        std::vector<std::string> expected;
        for (int client : printed)
            expected.push_back(expectedReport("REPORT_" + std::to_string(client) + ".PRN") +
                               "\f\r\n");
        QCOMPARE(rawJobs(c), expected);
        // The printer is looked up once a run, and again after a failure.
        QCOMPARE(c.printer.connections, lookups);
        QCOMPARE(c.state.CurrentClient, 3);
        QVERIFY(c.leftInTemp().empty());
    }

    // Another run writing REPORT.PRN while the selection prints (qvoj-report writes the same
    // file) changes nothing that is printed.
    void eachJobIsExactlyTheReportMadeForItsClient() {
        ReportCase c(3);
        // Each job overwrites the shared report file. The jobs must still equal the expected
        // reports, so what goes to the printer cannot be reread from that file.
        c.printer.onJob = [&](const PrintJob&) {
            TempDir::writeFile(c.state.paths.reportFile(), "another client's report\r\n");
        };
        run(c, {0, 1, 2}, 0);
        QCOMPARE(rawJobs(c), expectedJobs({1, 2, 3}));
    }

    // While each job goes out the progress window says which it is, and the screen's own
    // thread goes on (it is the one that reads the window here while the job waits).
    void theProgressWindowShowsEachJobWhileTheScreenGoesOn() {
        ReportCase c(3);
        std::mutex m;
        std::condition_variable seen;
        // A handshake: each job blocks in onJob until the timer has read the label for that job,
        // for at most 10 s. started counts jobs begun and read is the last job whose label was
        // seen. If the screen's thread stalled, the wait would time out and shown would miss
        // entries.
        int started = 0, read = 0;
        c.printer.onJob = [&](const PrintJob&) {
            std::unique_lock lock(m);
            const int mine = ++started;
            seen.wait_for(lock, std::chrono::seconds(10), [&] { return read >= mine; });
        };
        QStringList shown, problems{QStringLiteral("not checked")};
        QString title;
        QTimer look;
        // Fires every 5 ms on the screen's thread. The "not checked" placeholder tells apart a
        // window not yet inspected from one inspected with no problems, so the title and
        // accessibility are read only on its first appearance.
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String("frmPrintProgress"))
                return;
            if (problems.size() == 1 && problems[0] == QLatin1String("not checked")) {
                title = w->windowTitle();
                problems = accessibilityProblems(w);
            }
            const QString text = w->findChild<QLabel*>(QStringLiteral("lblProgress"))->text();
            const std::lock_guard lock(m);
            // A label is recorded only when it names the job now waiting. For example, with
            // started 2 and read 1, the label "Printing report 2 of 3..." is appended, read
            // becomes 2, and job 2 is released.
            if (started > read &&
                text == QStringLiteral("Printing report %1 of 3...").arg(started)) {
                shown << text;
                read = started;
                seen.notify_all();
            }
        });
        look.start(5);
        run(c, {0, 1, 2}, 0);
        look.stop();
        QCOMPARE(shown, (QStringList{"Printing report 1 of 3...", "Printing report 2 of 3...",
                                     "Printing report 3 of 3..."}));
        QCOMPARE(title, QStringLiteral("Printing Reports"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(rawJobs(c), expectedJobs({1, 2, 3}));
    }

    // The screen names no cancel choice: Esc does nothing; its close button is "Return to
    // Main Menu".
    void escDoesNothingAndClosingTheWindowReturnsWithoutPrinting() {
        ReportCase c(3);
        c.state.CurrentClient = 2;
        frmPrintSelected screen(c.services, {});
        ModalDriver driver;
        bool openAfterEsc = false;
        // Esc goes first to the window, then to the focused list. The window must still be visible
        // after both, and only closing it ends the screen, with nothing printed and CurrentClient
        // left at 2.
        driver.then([&](QWidget* w) {
            (void)QTest::qWaitFor([&] { return screen.clientList()->list()->count() > 0; }, 5000);
            clickRow(screen.clientList()->list(), 1);
            QTest::keyClick(w, Qt::Key_Escape);
            QTest::keyClick(screen.clientList()->list(), Qt::Key_Escape);
            openAfterEsc = w->isVisible();
            w->close();
        });
        QVERIFY(!screen.run().proceeded());
        QVERIFY(openAfterEsc);
        QVERIFY(c.rawPrinter.jobs.empty());
        QCOMPARE(c.state.CurrentClient, 2);
    }

    void eachControlSaysWhatItDoes() {
        ReportCase c(2);
        frmPrintSelected screen(c.services, {});
        ModalDriver driver;
        QStringList help;
        QString instructions, caption;
        int lastLineBottom = -1, roomInTheBox = -1;
        QStringList problems{QStringLiteral("not checked")};
        // The help panel is read with focus first on the list and then on choices 0 to 2, which
        // gives the order of the expected help strings.
        driver.then([&](QWidget* w) {
            (void)QTest::qWaitForWindowActive(w);
            problems = accessibilityProblems(w);
            caption = w->windowTitle();
            auto* panel = w->findChild<QLabel*>(QStringLiteral("MsgPanel"));
            screen.clientList()->list()->setFocus();
            help << panel->text();
            for (int i = 0; i < 3; ++i) {
                choice(w, i)->setFocus();
                help << panel->text();
            }
            auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"));
            instructions = box->toPlainText();
            // The cursor rectangle at the document's end is in viewport coordinates. Its bottom
            // must be under the viewport's height, or the last line of the box would be clipped.
            QTextCursor end(box->document());
            end.movePosition(QTextCursor::End);
            lastLineBottom = box->cursorRect(end).bottom();
            roomInTheBox = box->viewport()->height();
            choice(w, 2)->click();
        });
        screen.run();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(caption, QStringLiteral("Print Selected Reports"));
        QCOMPARE(help, (QStringList{"Use up or down arrow keys or mouse to select client.",
                                    "Print selected client reports",
                                    "Select all client reports for printing",
                                    "Cancel selections and printing."}));
        // The instructions are expected to hold exactly 17 lines.
        QCOMPARE(instructions.split('\n').size(), 17);
        QVERIFY(instructions.contains(
            QStringLiteral("- Click the \"Return to Main Menu\" \n  button to cancel")));
        // The box does not scroll: its last line must be whole.
        QVERIFY2(lastLineBottom >= 0 && lastLineBottom < roomInTheBox,
                 qPrintable(QStringLiteral("last line ends at %1 of %2")
                                .arg(lastLineBottom)
                                .arg(roomInTheBox)));
    }
};

QVOJ_SCREEN_TEST(PrintSelectedTest)
#include "PrintSelectedTest.moc"
