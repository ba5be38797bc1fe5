// The report viewer: scores on activation and shows the whole report, moves the scrolling keys
// to the report, prints the report shown in both modes, saves a PDF, and closes with a
// message when the report cannot be made.
#include "app/scoring/PrintReport.h"
#include "app/scoring/frmViewReport.h"
#include "support/Accessibility.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ReportCase.h"
#include "support/ScreenTestMain.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// The report's lines, one to a line of the box.
QString shown(const std::string& report) {
    // Each report byte becomes one character of the string, since Latin-1 maps every byte to a
    // single character.
    QString text = QString::fromLatin1(report.c_str());
    // The box's text has no final line break, so the report's last CR LF is dropped first and the
    // others then become LF: "A\r\nB\r\n" gives "A\r\nB" and then "A\nB".
    text.chop(2); // the last line's CR LF
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Finds a button by its object name. The result is null if there is none, and callers click it
// without checking.
QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class ViewReportTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheWholeReportOfTheCurrentClientIn80VisibleColumns() {
        ReportCase c;
        c.state.CurrentClient = 2;
        ReportOptions options;
        // The summary page is asked for so that the report must hold "ONE-PAGE SUMMARY", which is
        // checked below.
        options.summaryPage = true;
        frmViewReport viewer(c.services, options);
        ModalDriver driver;
        QString text, title;
        int visibleColumns = 0;
        bool fixedPitch = false;
        // This starts non-empty, so the isEmpty check fails if the callback never ran.
        QStringList problems{QStringLiteral("not checked")};
        driver.then([&](QWidget* w) {
            // The checks run inside the modal loop once the report is up. They only copy values
            // into locals, because a failing QCOMPARE there would return from the lambda alone and
            // not end the test. The comparisons are made after run() returns.
            whenReportShown(w, [&, w] {
                problems = accessibilityProblems(w);
                QPlainTextEdit* box = viewer.reportBox();
                text = box->toPlainText();
                title = w->windowTitle();
                fixedPitch = QFontInfo(box->font()).fixedPitch();
                // This is the viewport width divided by the advance of 'M', which for a
                // fixed-pitch font is the width of every character. For example, 720 px / 9 px
                // gives 80 columns.
                visibleColumns = box->viewport()->width() /
                                 QFontMetrics(box->font()).horizontalAdvance(QLatin1Char('M'));
                // Cancel ends the modal run, and the run is still expected to report that it
                // proceeded.
                button(w, "cmdCancel")->click();
            });
        });
        QVERIFY(viewer.run().proceeded());

        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(title, QStringLiteral("Client Report"));
        // c.report() gives the report file's contents, the same bytes the box must show.
        const std::string report = c.report();
        QVERIFY(report.size() > 32767); // shown whole all the same
        QVERIFY(report.find("ONE-PAGE SUMMARY") != std::string::npos);
        QCOMPARE(text, shown(report));
        QVERIFY(fixedPitch);
        QVERIFY2(visibleColumns >= 80, qPrintable(QString::number(visibleColumns)));
    }

    // The key is stored as an int column and cast back to Qt::Key when sent.
    void theScrollingKeysGoToTheReport_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown);
        QTest::newRow("Page Up") << int(Qt::Key_PageUp);
    }
    void theScrollingKeysGoToTheReport() {
        QFETCH(int, key);
        ReportCase c(1);
        c.state.CurrentClient = 1;
        frmViewReport viewer(c.services, {});
        ModalDriver driver;
        bool focused = false;
        int scrolled = -1;
        driver.then([&](QWidget* w) {
            whenReportShown(w, [&, w] {
                QPlainTextEdit* box = viewer.reportBox();
                // Starting at 10 leaves room for both Page Up and Page Down to move the bar.
                box->verticalScrollBar()->setValue(10);
                // The key goes to the print button, so a pass needs the viewer to pass focus on to
                // the report box instead of letting the button take the key.
                button(w, "cmdPrintReport")->setFocus();
                QTest::keyClick(button(w, "cmdPrintReport"), Qt::Key(key));
                focused = box->hasFocus();
                scrolled = box->verticalScrollBar()->value();
                w->close();
            });
        });
        viewer.run();
        QVERIFY(focused);
        // Down and Up are checked only for the focus move; the page keys must also change the
        // scroll position.
        if (key == Qt::Key_PageDown)
            QVERIFY(scrolled > 10);
        if (key == Qt::Key_PageUp)
            QVERIFY(scrolled < 10);
        QVERIFY(c.rawPrinter.jobs.empty()); // the key did not press the button
    }

    // What is printed is the report on screen, byte for byte: another run may have written
    // REPORT.PRN since (qvoj-report writes the same file by default).
    void printReportSendsTheReportShownAndLeavesTheFileAlone() {
        // A fresh case is built for each mode, so no jobs or prompts carry over from the other
        // pass.
        for (const bool printDOS : {true, false}) {
            ReportCase c(2);
            c.state.CurrentClient = 1;
            c.state.PrintDOS = printDOS;
            // Both printers fail once, so whichever the mode uses raises one Printer Error prompt.
            c.pagePrinter.failures = c.rawPrinter.failures = 1; // the first print fails
            const std::string shownReport = expectedReport("REPORT_1.PRN");
            const std::string otherReport = expectedReport("REPORT_2.PRN");
            frmViewReport viewer(c.services, {});
            ModalDriver driver;
            driver.then([&](QWidget* w) {
                whenReportShown(w, [&, w] {
                    // The report file is overwritten with another client's report after the viewer
                    // has shown its own. The printed jobs must still carry the shown report.
                    TempDir::writeFile(c.state.paths.reportFile(), otherReport);
                    // With one failure, three clicks leave two jobs, so the failed attempt adds no
                    // job.
                    for (int i = 0; i < 3; ++i)
                        button(w, "cmdPrintReport")->click();
                    button(w, "cmdCancel")->click();
                });
            });
            viewer.run();

            QCOMPARE(c.report(), otherReport); // printing never writes it
            QCOMPARE(c.prompts.texts(), QStringList{kPrinterErrorText});
            QCOMPARE(c.prompts.shown[0].title, QStringLiteral("Printer Error"));
            QCOMPARE(c.prompts.shown[0].choices, (QStringList{"Retry", "Cancel"}));
            if (printDOS) {
                QCOMPARE(c.rawPrinter.jobs.size(), std::size_t(2));
                for (const auto& job : c.rawPrinter.jobs) {
                    // A raw job is the shown bytes followed by a form feed and CR LF.
                    QCOMPARE(job.bytes, shownReport + "\f\r\n");
                    QCOMPARE(job.title, QStringLiteral("QVO-J report, client 1"));
                }
                QVERIFY(c.pagePrinter.jobs.empty());
            } else {
                QCOMPARE(c.pagePrinter.jobs.size(), std::size_t(2));
                // Only the first rendered job's pages are compared with the shown report split
                // into pages.
                QCOMPARE(c.pagePrinter.jobs[0].pages.pages, SplitReportPages(shownReport).pages);
                QVERIFY(c.rawPrinter.jobs.empty());
            }
        }
    }

    void saveAsPdfOffersTheClientAndTheDayAndWritesThePages() {
        ReportCase c;
        c.state.CurrentClient = 3;
        QStringList offered;
        const QString target = QString::fromStdString(c.dataDir.file("saved.pdf"));
        // An empty answer stands for a cancelled save dialog. takeFirst hands out the answers in
        // order, one per click.
        QStringList answers = {QString(), target}; // cancelled first, then saved
        // The last argument takes the place of the file dialog. It records each suggested name and
        // returns the next scripted answer.
        frmViewReport viewer(c.services, {}, nullptr, [&](QWidget*, const QString& suggested) {
            offered << suggested;
            return answers.takeFirst();
        });
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            whenReportShown(w, [w] {
                button(w, "cmdSaveAsPdf")->click();
                button(w, "cmdSaveAsPdf")->click();
                button(w, "cmdCancel")->click();
            });
        });
        viewer.run();

        // Example: client 3 gives the name "QVOJ-client-3-" followed by today's date as yyyy-MM-dd
        // and ".pdf". Only the first offer's file name is checked.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(offered.size(), 2);
        QCOMPARE(QFileInfo(offered[0]).fileName(),
                 QStringLiteral("QVOJ-client-3-%1.pdf").arg(today));
        QVERIFY(QFileInfo(target).size() > 0);
        // Neither the cancelled save nor the written one may raise a prompt.
        QVERIFY(c.prompts.shown.isEmpty());
        // The page count is checked only where PDF tools are available.
        if (havePdfTools())
            QCOMPARE(pdfPageCount(target), int(SplitReportPages(c.report()).pages.size()));
    }

    void aReportThatCannotBeMadeIsReportedAndTheViewerCloses() {
        ReportCase c(1);
        c.state.CurrentClient = 1;
        // With this program file gone, the report cannot be made.
        std::filesystem::remove(c.programDir.file("QVOJB.TXT"));
        frmViewReport viewer(c.services, {});
        ModalDriver driver;
        // No driver step is queued, so this timer ends the run after 5 s if the viewer stays open.
        QTimer::singleShot(5000, &viewer, [&] { viewer.close(); }); // a screen left open
        QVERIFY(!viewer.run().proceeded());
        QCOMPARE(c.prompts.shown.size(), 1);
        // The one message must name the missing file.
        QVERIFY(c.prompts.shown[0].text.contains(QStringLiteral("QVOJB.TXT")));
        QVERIFY(viewer.reportBox()->toPlainText().isEmpty());
    }
};

QVOJ_SCREEN_TEST(ViewReportTest)
#include "ViewReportTest.moc"
