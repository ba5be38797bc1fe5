// Printing for real: a private print server (started by ctest from tests/services) whose one
// queue writes every job to a file, and a print server that takes connections and never
// answers (started here). The exact bytes of a raw job, the pages and text of a rendered one,
// the "Printer Error" box when the queue refuses, there is no print server or it never
// answers, and a run that the supervisor cancels while the printing system is silent.
#include "app/scoring/CupsPrinter.h"

#include "app/scoring/PrintReport.h"
#include "app/scoring/frmPrintProgress.h"
#include "core/scoring/PrintRun.h"
#include "core/scoring/ScoreAndReport.h"
#include "render/ReportPageRenderer.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ReportCase.h"
#include "support/ScreenTestMain.h"
#include "support/SilentPrintServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <optional>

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

// Prints go to another print server while the object lives (each print run reads
// CUPS_SERVER afresh on its own thread).
class OtherPrintServer {
public:
    explicit OtherPrintServer(const std::string& socket) : old_(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", QByteArray::fromStdString(socket));
    }
    ~OtherPrintServer() { qputenv("CUPS_SERVER", old_); }

private:
    QByteArray old_;
};

// The clients' reports, made as a run makes them.
std::vector<ReportToPrint> madeReports(ReportCase& c, std::initializer_list<int> clients) {
    std::vector<ReportToPrint> out;
    for (int client : clients) {
        c.state.CurrentClient = client;
        ScoreAndReport(c.state);
        out.push_back({client, c.report()});
    }
    return out;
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
        c.services.printer = &printer;
        c.state.CurrentClient = 1;
        ScoreAndReport(c.state);
        const std::string report = c.report();
        c.state.PrintDOS = true;

        QVERIFY(PrintReport(c.services, 1, report, nullptr));
        QVERIFY(PrintReport(c.services, 1, report, nullptr));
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

        QVERIFY(PrintReport(c.services, 1, c.report(), nullptr));
        const QStringList jobs = waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        TempDir dir;
        const QString pdf = QString::fromStdString(dir.file("job.pdf"));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(job(jobs[0]));
        out.close();

        // The private queue names no paper: the locale's.
        const ReportPages pages = SplitReportPages(c.report());
        QCOMPARE(pdfPageCount(pdf), int(pages.pages.size()));
        const ReportPageRenderer renderer(CupsPrinter::paperFor(""));
        QCOMPARE(
            pdfLines(pdf, renderer.layout(pages), renderer.paper().size(QPageSize::Point).width()),
            expectedLines(pages));
    }

    void aRefusingQueueNoServerOrASilentOneGivesThePrinterErrorBox_data() {
        QTest::addColumn<bool>("printDOS");
        QTest::addColumn<QString>("server");
        QTest::newRow("raw, queue refuses") << true << "refusing";
        QTest::newRow("rendered, queue refuses") << false << "refusing";
        QTest::newRow("raw, no print server") << true << "none";
        QTest::newRow("rendered, no print server") << false << "none";
        QTest::newRow("raw, a server that never answers") << true << "silent";
    }
    void aRefusingQueueNoServerOrASilentOneGivesThePrinterErrorBox() {
        QFETCH(bool, printDOS);
        QFETCH(QString, server);
        ReportCase c(1);
        CupsPrinter printer;
        c.services.printer = &printer;
        c.state.CurrentClient = 1;
        ScoreAndReport(c.state);
        c.state.PrintDOS = printDOS;
        TempDir nowhere;
        SilentPrintServer silent;
        std::optional<OtherPrintServer> other;
        if (server == QLatin1String("refusing"))
            runCupsCommand(QStringLiteral("cupsreject"));
        else if (server == QLatin1String("none"))
            other.emplace(nowhere.file("no-server.sock"));
        else
            other.emplace(silent.socket());
        // The screen's thread goes on while the print waits for the printing system.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(50);
        QElapsedTimer clock;
        clock.start();

        const bool printed = PrintReport(c.services, 1, c.report(), nullptr);

        const qint64 waited = clock.elapsed();
        tick.stop();
        if (server == QLatin1String("refusing"))
            runCupsCommand(QStringLiteral("cupsaccept"));
        QVERIFY(!printed);
        QCOMPARE(c.prompts.shown.size(), 1);
        QCOMPARE(c.prompts.shown[0].title, QStringLiteral("Printer Error"));
        QCOMPARE(c.prompts.shown[0].text, kPrinterErrorText);
        QCOMPARE(c.prompts.shown[0].icon, Prompts::Icon::Critical);
        QCOMPARE(c.prompts.shown[0].choices, (QStringList{"Retry", "Cancel"}));
        QVERIFY(capturedJobs().isEmpty());
        if (server == QLatin1String("silent")) {
            QVERIFY(silent.connectionsTaken() > 0);
            // Several seconds of silence, and the screen's own timer ran all along.
            QVERIFY2(ticks >= int(waited / 50) / 4,
                     qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(waited)));
        }
    }

    // The whole run asks at its first failure, and Cancel on the progress window ends a run
    // waiting for a silent server without a question.
    void aRunToASilentServerAsksOnceOrEndsAtCancel() {
        ReportCase c(3);
        CupsPrinter printer;
        c.services.printer = &printer;
        c.state.PrintDOS = true;
        const std::vector<ReportToPrint> reports = madeReports(c, {1, 2, 3});
        SilentPrintServer silent;
        OtherPrintServer other(silent.socket());

        c.prompts.answerChoice({QStringLiteral("Cancel the rest")});
        PrintRunOutcome outcome = RunPrinting(
            c.services, nullptr, [&](const PrintRunSteps& s) { return PrintReports(reports, s); });
        QVERIFY(outcome.cancelled);
        QVERIFY(outcome.printed.empty());
        QCOMPARE(c.prompts.shown.size(), 1);
        QCOMPARE(c.prompts.shown[0].choices,
                 (QStringList{"Retry", "Skip this client", "Cancel the rest"}));
        QVERIFY(c.prompts.shown[0].text.startsWith(kPrinterErrorText));
        QVERIFY(c.prompts.shown[0].text.endsWith(
            QStringLiteral("The report of client 1 (1 of 3) has not been printed.")));

        ModalDriver driver;
        driver.then([](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("frmPrintProgress"));
            // Once the run is waiting for the server.
            QTimer::singleShot(1500, w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
        });
        outcome = RunPrinting(c.services, nullptr,
                              [&](const PrintRunSteps& s) { return PrintReports(reports, s); });
        QVERIFY(outcome.cancelled);
        QVERIFY(outcome.printed.empty());
        QCOMPARE(c.prompts.shown.size(), 1); // no second question
        QCOMPARE(driver.pending(), 0);
    }
};

QVOJ_SCREEN_TEST(CupsPrinterTest)
#include "CupsPrinterTest.moc"
