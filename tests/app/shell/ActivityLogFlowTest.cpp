// A day's work through the whole program leaves exactly its events in the activity log, in
// order, and no client's name: a client tested on screen, one keyed from a paper answer sheet
// and verified with one correction, two fields edited, a report viewed, printed and saved as a
// PDF, the names deleted. A disk the log cannot be written to (read-only, or full while the
// client file still saves) changes none of the work and is told once.
#include "app/scoring/frmViewReport.h"
#include "core/audit/LogView.h"
#include "support/PresentationFixture.h"
#include "support/ProgramFixture.h"
#include "support/ReportCase.h"
#include "support/ScreenSteps.h"
#include "support/ScreenTestMain.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <optional>

using namespace qvoj;
using namespace qvoj::test;

namespace {

const QString kOnScreenName = QStringLiteral("Quentin Xavier Brook");
const QString kPaperName = QStringLiteral("Yolanda Pratt");

// On the supervisor screen: the tab (and print option) chosen, then "Execute Selection" once
// this step has returned.
ModalDriver::Step execute(int tab) {
    return [tab](QWidget* w) {
        w->findChild<QTabWidget*>(QStringLiteral("sstSupervisorOperations"))->setCurrentIndex(tab);
        if (tab == 0)
            w->findChild<QRadioButton*>(QStringLiteral("optPrintOption0"))->click();
        QTimer::singleShot(
            0, w, [w] { w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click(); });
    };
}

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// A program whose folder has the worked example's tables and texts, the question bank and the
// sounds, on an empty data disk.
struct Office : Program {
    Office() {
        for (const auto& f : std::filesystem::directory_iterator(kReportCase + "/program"))
            std::filesystem::copy_file(f.path(), programDir.file(f.path().filename()));
        preparePresentationFolder(programDir.path());
    }

    // The report viewer saves its PDF to `pdf` without asking for a name.
    void viewerSavesTo(const std::string& pdf) {
        services_.emplace(services());
        pdf_ = pdf;
        screens.registerScreen(ScreenId::ViewReport, [this](QWidget* parent, ClientSession*) {
            return frmViewReport(
                       *services_, {}, parent,
                       [this](QWidget*, const QString&) { return QString::fromStdString(pdf_); })
                .run();
        });
    }

    // Client `slot`'s report viewed from the supervisor screen, printed and saved as a PDF.
    void viewPrintAndSave(ModalDriver& driver, int slot) {
        state.CurrentClient = slot;
        driver.then(execute(0));
        driver.then([](QWidget* box) { typeSecretCode(box); });
        driver.then([](QWidget* w) {
            whenReportShown(w, [w] {
                button(w, "cmdPrintReport")->click();
                button(w, "cmdSaveAsPdf")->click();
                button(w, "cmdCancel")->click();
            });
        });
        menu->choiceAction(2);
        QTRY_COMPARE(driver.pending(), 0);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // "event slot ID: details" for each line after the log's first.
    QStringList logLines() const {
        QStringList out;
        const ActivityLogContents c = ReadActivityLog(dataDir.read("DATA401.LOG"));
        if (c.check.state != LogCheck::State::Intact)
            out << QStringLiteral("NOT INTACT: ") + QString::fromStdString(c.check.problem);
        for (std::size_t i = 1; i < c.records.size(); ++i) {
            const LogRecord& r = c.records[i];
            QString line = QString::fromStdString(r.event);
            if (r.slot != 0)
                line += QStringLiteral(" %1 %2").arg(r.slot).arg(QString::fromStdString(r.id));
            const std::string details = DetailsText(r);
            if (!details.empty())
                line += QStringLiteral(": ") + QString::fromStdString(details);
            out << line;
        }
        return out;
    }

private:
    std::optional<ProgramServices> services_;
    std::string pdf_;
};

// The whole day: what the program shows along the way, and the answers keyed from paper.
void workADay(Office& p, const std::string& pdf) {
    const std::string truth(
        ClientRecord::fromBytes(
            readFile(kReportCase + "/data/DATA401.QVJ").substr(0, kRecordLength))
            .view(Field::Answers));
    std::string slipped = truth; // item 5 keyed wrong from the sheet, caught by verification
    slipped[4] = truth[4] == '1' ? '2' : '1';

    // A client tested on screen.
    ModalDriver driver;
    step(driver, "frmSelectEntryMethod",
         [](QWidget*) { QTimer::singleShot(0, [] { press(Qt::Key_Return); }); });
    typeNewClient(driver, {.name = kOnScreenName,
                           .id = QStringLiteral("111-22-3333"),
                           .court = {"8", "1", "0", "2", "0", "0", "5", "0", "3", "4"}});
    step(driver, "frmSelectLanguage", [](QWidget*) { press(Qt::Key_Return); }); // English
    step(driver, "frmPresentQA", [](QWidget*) {
        QTRY_COMPARE(focusedName(), QStringLiteral("txtInstructions"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        answerItems(1, kItems);
    });
    driver.then([](QWidget* box) { typeSecretCode(box); });
    p.menu->choiceAction(1);
    QCOMPARE(driver.pending(), 0);

    // A client keyed from paper, then verified: the slip found and corrected.
    step(driver, "frmSelectEntryMethod", [](QWidget*) {
        press(Qt::Key_Tab); // "Enter Test Data from Answer Sheet"
        QTimer::singleShot(0, [] { press(Qt::Key_Return); });
    });
    typeNewClient(driver, {.name = kPaperName,
                           .id = QStringLiteral("444-55-6666"),
                           .court = {"8", "1", "0", "2", "0", "0", "5", "0", "3", "4"}});
    step(driver, "frmNewEntry", [&](QWidget*) {
        type(QString::fromStdString(slipped));
        press(Qt::Key_Tab);
        press(Qt::Key_Return); // Save
    });
    p.menu->choiceAction(1);
    QCOMPARE(driver.pending(), 0);
    p.state.CurrentClient = 2;
    driver.then(execute(1));
    driver.then([](QWidget* box) { typeSecretCode(box); });
    step(driver, "frmVerify", [&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("txtCurQuestion"))->setFocus();
        type(QString::fromStdString(truth));
        type(QString(QChar::fromLatin1(truth[4]))); // the correction pass: item 5
    });
    p.menu->choiceAction(2);
    QCOMPARE(driver.pending(), 0);

    // Client 1 edited: the age, and one court count.
    p.state.CurrentClient = 1;
    step(driver, "frmClientInfo", [](QWidget* w) {
        press(Qt::Key_Tab);
        press(Qt::Key_Tab); // the name
        press(Qt::Key_Return);
        retype(QStringLiteral("17"));
        press(Qt::Key_Return);
        button(w, "cmdMenuChoice0")->setFocus(); // "Information OK"
        press(Qt::Key_Return);
    });
    step(driver, "frmCourtHistory", [](QWidget*) {
        press(Qt::Key_Tab, Qt::ShiftModifier); // from "Information OK" back to item 10
        retype(QStringLiteral("7"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
    });
    step(driver, "frmNewEntry", [](QWidget*) {
        for (int grid = 0; grid < 4; ++grid)
            press(Qt::Key_Tab);
        press(Qt::Key_Return); // Save, as it was
    });
    p.menu->choiceAction(0);
    QCOMPARE(driver.pending(), 0);

    // Its report viewed, printed and saved as a PDF.
    p.viewerSavesTo(pdf);
    p.viewPrintAndSave(driver, 1);

    // The names deleted.
    p.prompts.answer({QMessageBox::Yes});
    driver.then(execute(2));
    driver.then([](QWidget* box) { typeSecretCode(box); });
    p.menu->choiceAction(2);
    QCOMPARE(driver.pending(), 0);
}

} // namespace

class ActivityLogFlowTest : public QObject {
    Q_OBJECT

private slots:
    void aDaysWorkLeavesExactlyItsEventsAndNoName() {
        Office p;
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        TempDir out;
        workADay(p, out.file("client 1.pdf"));
        QVERIFY(!QTest::currentTestFailed());

        const QString mode = p.state.PrintDOS ? "raw" : "rendered";
        QCOMPARE(p.logLines(),
                 (QStringList{
                     "data location opened: clients=0",
                     "client added 1 111-22-3333: entry=on screen; language=English",
                     "answers stored 1 111-22-3333: entry=on screen",
                     "client added 2 444-55-6666: entry=answer sheet",
                     "answers stored 2 444-55-6666: entry=keyed",
                     QStringLiteral("verification done 2 444-55-6666: items corrected=1; "
                                    "item 5=\"%1\" -> \"%2\"")
                         .arg(p.state.ClientRecords[2].answer(5) == '1' ? '2' : '1')
                         .arg(QChar::fromLatin1(p.state.ClientRecords[2].answer(5))),
                     "client information edited 1 111-22-3333: Age=\"16\" -> \"17\"",
                     "court history edited 1 111-22-3333: Assaults=\"4\" -> \"7\"",
                     "report viewed 1 111-22-3333",
                     "report printed 1 111-22-3333: printer=scripted; job=1; mode=" + mode,
                     "report saved as PDF 1 111-22-3333",
                     "names deleted: count=2; slots=1,2",
                 }));
        const std::string log = p.dataDir.read("DATA401.LOG");
        for (const QString& name : {kOnScreenName, kPaperName})
            for (const QString& part : name.split(QLatin1Char(' ')))
                QVERIFY2(log.find(part.toStdString()) == std::string::npos, qPrintable(part));
        QVERIFY(std::filesystem::exists(out.file("client 1.pdf")));
        QVERIFY(p.prompts.texts().filter(QStringLiteral("activity log")).isEmpty());
    }

    // The same day on a disk whose log cannot be written: every client and change stored as
    // before, the printer's and the PDF's work done, the supervisor told once.
    void aLogTheDiskWillNotTakeChangesNothingButOneNotice() {
        QStringList texts[2];
        std::string files[2];
        for (const bool full : {false, true}) {
            Office p;
            p.files.logDiskFull = full;
            QVERIFY(p.start(MainMenuOptions{false, 5, false}));
            TempDir out;
            workADay(p, out.file("client 1.pdf"));
            QVERIFY(!QTest::currentTestFailed());
            texts[full] = p.prompts.texts();
            files[full] = p.dataDir.read(kClientFileName);
            QVERIFY(std::filesystem::exists(out.file("client 1.pdf")));
            QCOMPARE(p.rawPrinter.jobs.size() + p.pagePrinter.jobs.size(), std::size_t(1));
            QCOMPARE(p.state.ClientCount, 2);
            if (full) {
                QVERIFY(!std::filesystem::exists(p.dataDir.file("DATA401.LOG")) ||
                        p.dataDir.read("DATA401.LOG").empty());
            }
        }
        // Everything the supervisor was shown is the same, but for one notice at the start.
        QCOMPARE(texts[1].size(), texts[0].size() + 1);
        QVERIFY2(texts[1][0].startsWith(QStringLiteral("The activity log cannot be written")) &&
                     texts[1][0].contains(QStringLiteral("No space left on device")),
                 qPrintable(texts[1][0]));
        QCOMPARE(texts[1].mid(1), texts[0]);
        // The client file holds the same work (the names aside: each deletion writes over them
        // at random).
        QCOMPARE(files[1].size(), files[0].size());
        for (std::size_t at = 0; at < files[0].size(); at += kRecordLength) {
            ClientRecord a = ClientRecord::fromBytes(files[0].substr(at, kRecordLength));
            ClientRecord b = ClientRecord::fromBytes(files[1].substr(at, kRecordLength));
            a.set(Field::Name, "");
            b.set(Field::Name, "");
            QCOMPARE(a, b);
        }
    }

    // A write-protected data disk, gone on with: its reports viewed, printed and saved as a PDF
    // as before; the log's notice once, after the disk's own question.
    void aReadOnlyDiskStillShowsAndPrintsReportsAndTellsOnce() {
        Office p;
        p.dataDir.write(kClientFileName, readFile(kReportCase + "/data/DATA401.QVJ"));
        p.files.writeProtected = true;
        p.files.protectedFolder = p.dataDir.path();
        p.prompts.answer({QMessageBox::Cancel}); // "Data disk write protected!": go on with it
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        TempDir out;
        const std::string pdf = out.file("client 2.pdf");
        p.viewerSavesTo(pdf);
        ModalDriver driver;
        for (int slot : {2, 3})
            p.viewPrintAndSave(driver, slot);
        QCOMPARE(p.rawPrinter.jobs.size() + p.pagePrinter.jobs.size(), std::size_t(2));
        QVERIFY(std::filesystem::exists(pdf));
        QCOMPARE(p.prompts.shown.size(), 2);
        QCOMPARE(p.prompts.shown[0].title, QStringLiteral("Data Disk Error"));
        QCOMPARE(p.prompts.shown[1].title, QStringLiteral("Activity Log"));
        QVERIFY2(p.prompts.shown[1].text.contains(QStringLiteral("Read-only file system")),
                 qPrintable(p.prompts.shown[1].text));
        QVERIFY(!std::filesystem::exists(p.dataDir.file("DATA401.LOG")));
    }
};

QVOJ_SCREEN_TEST(ActivityLogFlowTest)
#include "ActivityLogFlowTest.moc"
