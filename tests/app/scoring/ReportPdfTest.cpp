// The rendered pages, read back from the PDF: one sheet per form-feed part, every line's text
// where the report puts it, whatever the paper, the line length or the page length; and the
// same PDF from qvoj-report without a display.
#include "render/ReportPageRenderer.h"
#include "support/PdfText.h"
#include "support/ReportCase.h"
#include "support/ScreenTestMain.h"

#include <QProcess>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

class ReportPdfTest : public QObject {
    Q_OBJECT

private slots:
    // Every check below reads the PDF back, so without the tools the whole test is skipped rather
    // than failed.
    void initTestCase() {
        if (!havePdfTools())
            QSKIP("pdftotext is not installed (poppler-utils, scripts/install-deps.sh)");
    }

    void everyPageReadsBackAsTheReportWrote_data() {
        QTest::addColumn<QString>("report");
        // The page size is stored as an int for the data column and cast back to
        // QPageSize::PageSizeId when read.
        QTest::addColumn<int>("paper");
        // Client 1: 14 pages, lines up to 110 columns, a page of 62 lines; client 5: one page.
        QTest::newRow("long report, Letter") << "REPORT_1.PRN" << int(QPageSize::Letter);
        QTest::newRow("long report, A4") << "REPORT_1.PRN" << int(QPageSize::A4);
        QTest::newRow("one page, no form feed") << "REPORT_5.PRN" << int(QPageSize::Letter);
        QTest::newRow("70-line page") << "REPORT_4.PRN" << int(QPageSize::A4);
    }
    void everyPageReadsBackAsTheReportWrote() {
        QFETCH(QString, report);
        QFETCH(int, paper);
        const ReportPages pages =
            SplitReportPages(readFile(kReportCase + "/expected/" + report.toStdString()));
        const QPageSize size{QPageSize::PageSizeId(paper)};
        const ReportPageRenderer renderer(size);
        TempDir dir;
        const QString pdf = QString::fromStdString(dir.file("report.pdf"));
        // Each row saves under the same title; only the pages and their text are checked.
        renderer.savePdf(pages, QStringLiteral("QVO-J report, client 1"), pdf.toStdString());

        QCOMPARE(pdfPageCount(pdf), int(pages.pages.size()));
        const ReportSheetLayout plan = renderer.layout(pages);
        // The layout may shrink the font to fit a report's widest line or longest page, but never
        // above kReportFontPoints.
        QVERIFY(plan.fontPoints <= kReportFontPoints);
        QCOMPARE(pdfLines(pdf, plan, size.size(QPageSize::Point).width()), expectedLines(pages));
    }

    void aFullPageOf80ColumnsKeepsTheFullSizeOnLetterAndA4() {
        // 58 lines: the report writer's page budget.
        ReportPages pages;
        // One page of 58 lines, each of 80 "x"; on both papers the layout must keep 11.5 points
        // and not shrink.
        pages.pages.push_back(std::vector<std::string>(58, std::string(80, 'x')));
        for (auto id : {QPageSize::Letter, QPageSize::A4})
            QCOMPARE(ReportPageRenderer(QPageSize(id)).layout(pages).fontPoints, 11.5);
    }

    void theReportToolWritesTheSamePdfWithoutADisplay() {
        TempDir dir;
        const QString pdf = QString::fromStdString(dir.file("client 1.pdf"));
        // The example's clients in a copy: the tool records its run in their activity log.
        TempDir data;
        // The tool records its run in the data's activity log, so it works on a temporary copy and
        // leaves the example data unchanged.
        data.write("DATA401.QVJ", readFile(kReportCase + "/data/DATA401.QVJ"));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With every display variable removed, the tool has to render the PDF without a display
        // server.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QVOJ_PROGRAM_DIR "/qvoj-report"),
                   {QStringLiteral("--program-dir"),
                    QString::fromStdString(kReportCase + "/program"), QStringLiteral("--data"),
                    QString::fromStdString(data.path()), QStringLiteral("--client"),
                    QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);

        const ReportPages pages = SplitReportPages(expectedReport("REPORT_1.PRN"));
        // A default renderer is compared, so the tool's PDF must match the default paper's layout.
        const ReportPageRenderer renderer;
        QCOMPARE(pdfPageCount(pdf), int(pages.pages.size()));
        QCOMPARE(
            pdfLines(pdf, renderer.layout(pages), renderer.paper().size(QPageSize::Point).width()),
            expectedLines(pages));
    }

    void aPdfThatCannotBeWrittenNamesItsFileAndLeavesNothing() {
        TempDir dir;
        // The parent folder does not exist, so the save must fail.
        const std::string path = dir.file("no such folder/report.pdf");
        ReportPages pages;
        pages.pages.push_back({"x"});
        try {
            ReportPageRenderer().savePdf(pages, QString(), path);
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            // The rfind call at position 0 tests for a prefix: the message must begin with "Cannot
            // write " and the full path.
            QVERIFY(std::string(e.what()).rfind("Cannot write " + path, 0) == 0);
        }
        // A failed save must not create the missing folder.
        QVERIFY(!std::filesystem::exists(dir.file("no such folder")));
    }
};

QVOJ_SCREEN_TEST(ReportPdfTest)
#include "ReportPdfTest.moc"
