// Printing for real: a private print server (started by ctest from tests/services) whose one
// queue writes every job to a file. The exact bytes of a raw job, the pages and text of a
// rendered one, and the "Printer Error" box when the queue refuses or there is no printer.
#include "app/scoring/CupsPrinter.h"

#include "app/scoring/PrintReport.h"
#include "app/scoring/ReportPageRenderer.h"
#include "core/scoring/PrintRun.h"
#include "core/scoring/ScoreAndReport.h"
#include "support/PdfText.h"
#include "support/ReportCase.h"
#include "support/ScreenTestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>
#include <cups/cups.h>

using namespace qvoj;
using namespace qvoj::test;

namespace {

const QString kQueue = QStringLiteral("qvoj-capture");

QDir capture() {
    return QDir(qEnvironmentVariable("QVOJ_CUPS_CAPTURE"));
}

QStringList capturedJobs() {
    QStringList jobs = capture().entryList({QStringLiteral("job-*")}, QDir::Files);
    jobs.removeIf([](const QString& f) { return f.endsWith(QLatin1String(".title")); });
    return jobs;
}

// The jobs come from the server's backend, after the print has returned.
QStringList waitForJobs(int count) {
    QElapsedTimer clock;
    clock.start();
    while (capturedJobs().size() < count && clock.elapsed() < 15000)
        QTest::qWait(20);
    return capturedJobs();
}

QByteArray job(const QString& name) {
    QFile f(capture().filePath(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void runCupsCommand(const QString& command) {
    QProcess p;
    p.start(command, {kQueue});
    p.waitForFinished(10000);
}

} // namespace

class CupsPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("QVOJ_CUPS_CAPTURE"))
            QSKIP("run through ctest, which starts the private print server");
    }

    void init() {
        for (const QString& f : capture().entryList(QDir::Files | QDir::Hidden))
            capture().remove(f);
    }

    void aRawJobIsTheReportAndOneFormFeedLineAndLeavesTheFileAlone() {
        ReportCase c(1);
        CupsPrinter printer;
        c.services.rawPrinter = &printer;
        c.state.CurrentClient = 1;
        ScoreAndReport(c.state);
        const std::string report = c.report();
        c.state.PrintDOS = true;

        QVERIFY(PrintReport(c.services, 1));
        QVERIFY(PrintReport(c.services, 1));
        const QStringList jobs = waitForJobs(2);
        QCOMPARE(jobs.size(), 2);
        const QByteArray expected = QByteArray::fromStdString(report + "\f\r\n");
        for (const QString& j : jobs) {
            QCOMPARE(job(j), expected); // the second print the same as the first
            QCOMPARE(job(j + QStringLiteral(".title")), QByteArray("QVO-J report, client 1"));
        }
        QCOMPARE(c.report(), report);
        QVERIFY(c.prompts.shown.isEmpty());
    }

    void aRenderedJobHoldsTheReportsPagesAndText() {
        ReportCase c(1);
        CupsPrinter printer;
        c.services.printer = &printer;
        c.state.CurrentClient = 1;
        ScoreAndReport(c.state);
        c.state.PrintDOS = false;

        QVERIFY(PrintReport(c.services, 1));
        const QStringList jobs = waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        TempDir dir;
        const QString pdf = QString::fromStdString(dir.file("job.pdf"));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(job(jobs[0]));
        out.close();

        const ReportPages pages = SplitReportPages(c.report());
        QCOMPARE(pdfPageCount(pdf), int(pages.pages.size()));
        const ReportPageRenderer renderer(CupsPrinter::defaultPrinterPaper());
        QCOMPARE(
            pdfLines(pdf, renderer.layout(pages), renderer.paper().size(QPageSize::Point).width()),
            expectedLines(pages));
    }

    void aRefusingQueueOrNoPrinterGivesThePrinterErrorBox_data() {
        QTest::addColumn<bool>("printDOS");
        QTest::addColumn<bool>("refusing"); // otherwise: no print server at all
        QTest::newRow("raw, queue refuses") << true << true;
        QTest::newRow("rendered, queue refuses") << false << true;
        QTest::newRow("raw, no printer") << true << false;
        QTest::newRow("rendered, no printer") << false << false;
    }
    void aRefusingQueueOrNoPrinterGivesThePrinterErrorBox() {
        QFETCH(bool, printDOS);
        QFETCH(bool, refusing);
        ReportCase c(1);
        CupsPrinter printer;
        c.services.rawPrinter = &printer;
        c.services.printer = &printer;
        c.state.CurrentClient = 1;
        ScoreAndReport(c.state);
        c.state.PrintDOS = printDOS;
        TempDir nowhere;
        if (refusing)
            runCupsCommand(QStringLiteral("cupsreject"));
        else
            cupsSetServer(nowhere.file("no-server.sock").c_str());

        const bool printed = PrintReport(c.services, 1);

        if (refusing)
            runCupsCommand(QStringLiteral("cupsaccept"));
        else
            cupsSetServer(nullptr);
        QVERIFY(!printed);
        QCOMPARE(c.prompts.shown.size(), 1);
        QCOMPARE(c.prompts.shown[0].title, QStringLiteral("Printer Error"));
        QCOMPARE(c.prompts.shown[0].text, kPrinterErrorText);
        QCOMPARE(c.prompts.shown[0].icon, Prompts::Icon::Critical);
        QVERIFY(capturedJobs().isEmpty());
    }
};

QVOJ_SCREEN_TEST(CupsPrinterTest)
#include "CupsPrinterTest.moc"
