// A new client from a paper answer sheet, end to end with the keyboard only: "Add New Client",
// "Enter Test Data from Answer Sheet", the client's information, the court history and the 149
// answers keyed through the four grids, saved. The client of the worked report example keyed
// this way is on file as it was entered, and qvoj-report gives it the very report of the
// example's own record.
#include "core/clients/ClientFile.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenSteps.h"
#include "support/ScreenTestMain.h"
#include "support/ShippedBank.h"
#include "support/TestFiles.h"

#include <QDialog>
#include <QProcess>
#include <QTimer>

using namespace qvoj;
using namespace qvoj::test;

namespace {

const std::string kCase = QVOJ_FIXTURE_DIR "/report-case";

// What qvoj-report writes for client 1 of the client file in `dataDir`, with the worked
// example's tables and texts.
QByteArray reportOf(const std::string& dataDir) {
    QProcess cli;
    cli.start(QStringLiteral(QVOJ_PROGRAM_DIR "/qvoj-report"),
              {"--data", QString::fromStdString(dataDir), "--client", "1", "--program-dir",
               QString::fromStdString(kCase + "/program"), "--output", "-"});
    if (!cli.waitForFinished(30000) || cli.exitCode() != 0)
        return "qvoj-report failed: " + cli.readAllStandardError();
    return cli.readAllStandardOutput();
}

} // namespace

class NewClientFromAnswerSheetTest : public QObject {
    Q_OBJECT

private slots:
    void aWholeClientKeyedFromTheSheetGetsTheReportItsAnswersCallFor() {
        Program p;
        installShippedBank(p.programDir.path());
        QVERIFY(p.start());
        const ClientRecord example =
            ClientRecord::fromBytes(readFile(kCase + "/data/DATA401.QVJ").substr(0, kRecordLength));

        ModalDriver driver;
        step(driver, "frmSelectEntryMethod", [](QWidget*) {
            press(Qt::Key_Tab); // "Enter Test Data from Answer Sheet"
            // Chosen once this step has returned, so the next screens can be answered.
            QTimer::singleShot(0, [] { press(Qt::Key_Return); });
        });
        typeNewClient(driver, {.name = "Xfjmvfk Rfupl Vfoquekb Tt", .id = "212-56-9378"});
        const std::string answers(example.view(Field::Answers));
        step(driver, "frmNewEntry", [&](QWidget*) {
            type(QString::fromStdString(answers)); // 97 + 33 + 10 + 9 digits
            press(Qt::Key_Tab);
            press(Qt::Key_Return); // Save
        });
        p.list()->setFocus();
        QTRY_COMPARE(focused(), p.choice(1)); // an empty list passes the focus on
        press(Qt::Key_Return);
        QCOMPARE(driver.pending(), 0);
        QVERIFY(p.prompts.shown.isEmpty());

        // On file as entered: the example's record but for the day of entry, the date of birth
        // as the date field writes it and the edits the example has had.
        QCOMPARE(p.state.ClientCount, 1);
        QCOMPARE(p.lines(), QStringList{line(1, QStringLiteral("Xfjmvfk Rfupl Vfoquekb Tt"))});
        const std::string file = p.dataDir.read(kClientFileName);
        QCOMPARE(file.size(), kRecordLength);
        ClientRecord keyed = ClientRecord::fromBytes(file);
        QCOMPARE(keyed.get(Field::TestDate), todayMmDdYyyy());
        QCOMPARE(keyed.get(Field::DOB), std::string("09/15/1982"));
        QCOMPARE(keyed.get(Field::EditCount), std::string("0"));
        for (Field f : {Field::TestDate, Field::DOB, Field::EditCount})
            keyed.set(f, example.get(f));
        QCOMPARE(keyed, example);

        // Scored as the example's own record is, once it carries the example's test date.
        TempDir dated;
        keyed = ClientRecord::fromBytes(file);
        keyed.set(Field::TestDate, "05/28/1999");
        dated.write(kClientFileName, std::string(keyed.bytes()));
        const QByteArray report = reportOf(dated.path());
        QVERIFY(report.size() > 10000);
        TempDir exampleData; // the tool records its run in the data location's activity log
        exampleData.write(kClientFileName, readFile(kCase + "/data/DATA401.QVJ"));
        QCOMPARE(report, reportOf(exampleData.path()));
    }
};

QVOJ_SCREEN_TEST(NewClientFromAnswerSheetTest)
#include "NewClientFromAnswerSheetTest.moc"
