// A whole day's work on an encrypted data location, through the real screens: a new client
// keyed from a paper answer sheet, its answers verified, every report printed, one viewed and
// saved as a PDF elsewhere. Afterwards no file in the data location, the program's own folder
// (settings, REPORT.PRN of a plain location) or the temporary folder holds any client's name,
// date of birth or answers: the reports and print copies were made in memory.
#include "app/scoring/frmViewReport.h"
#include "core/vault/LocationSetUp.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ReportCase.h"
#include "support/ScreenSteps.h"
#include "support/ScreenTestMain.h"
#include "support/ShippedBank.h"
#include "support/Vault.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>

using namespace qvoj;
using namespace qvoj::test;

namespace {

namespace fs = std::filesystem;

void typeAndEnter(const QStringList& values) {
    for (const QString& v : values) {
        type(v);
        press(Qt::Key_Return);
    }
}

// On the supervisor screen: the tab and print option chosen, "Execute Selection", then the
// Secret Code.
void supervisor(ModalDriver& driver, int tab, int option = 0) {
    driver.then([=](QWidget* w) {
        w->findChild<QTabWidget*>(QStringLiteral("sstSupervisorOperations"))->setCurrentIndex(tab);
        if (tab == 0)
            w->findChild<QRadioButton*>(QStringLiteral("optPrintOption%1").arg(option))->click();
        QTimer::singleShot(
            0, w, [w] { w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"))->click(); });
    });
    driver.then([](QWidget* w) {
        auto* field = w->findChild<QLineEdit*>(QStringLiteral("txtInput"));
        QTest::keyClicks(field, QStringLiteral("K"));
        QTest::keyClick(field, Qt::Key_Return);
    });
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Every file below `folder`, each with its bytes.
std::vector<std::pair<std::string, std::string>> filesBelow(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            out.emplace_back(e.path().string(), readFile(e.path().string()));
    return out;
}

} // namespace

class NoPlaintextOnDiskTest : public QObject {
    Q_OBJECT

private slots:
    void aWholeFlowOnAnEncryptedLocationLeavesNoClientOnAnyDisk() {
        PrivateRuntime runtime;
        if (!runtime.available())
            QSKIP("no memory file system at /dev/shm");
        ReportCase c;
        installShippedBank(c.programDir.path());
        c.programDir.write("REPORT.PRN", readFile(kReportCase + "/expected/REPORT_1.PRN"));
        ConvertOpenLocation(
            c.state, std::move(LocationKey::create(kTestPassphrase, kQuickKeyDerivation).key));
        TempDir elsewhere; // where the supervisor saves the PDF
        c.screens.registerScreen(ScreenId::ViewReport, [&](QWidget* parent, ClientSession*) {
            return frmViewReport(c.services, {}, parent,
                                 [&](QWidget*, const QString&) {
                                     return QString::fromStdString(elsewhere.file("report.pdf"));
                                 })
                .run();
        });
        const std::string answers(c.state.ClientRecords[1].view(Field::Answers));

        // A new client from a paper answer sheet.
        ModalDriver driver;
        step(driver, "frmSelectEntryMethod", [](QWidget*) {
            press(Qt::Key_Tab); // "Enter Test Data from Answer Sheet"
            QTimer::singleShot(0, [] { press(Qt::Key_Return); });
        });
        step(driver, "frmClientInfo", [](QWidget*) {
            typeAndEnter({"Qwyzzle Ombrathe Quex", "15", "2", "3", "4"});
            type(QStringLiteral("987-65-4320"));
            press(Qt::Key_Tab);
            type(QStringLiteral("11232008"));
            for (int i = 0; i < 6; ++i)
                press(Qt::Key_Return);
        });
        step(driver, "frmCourtHistory", [](QWidget*) {
            typeAndEnter({"13", "1", "0", "02", "0", "0", "5", "0", "3", "04"});
            press(Qt::Key_Return);
        });
        step(driver, "frmNewEntry", [&](QWidget*) {
            type(QString::fromStdString(answers));
            press(Qt::Key_Tab);
            press(Qt::Key_Return); // Save
        });
        c.screens.open(ScreenId::SelectEntryMethod, nullptr);
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(c.state.ClientCount, 7);

        // Its answers verified.
        c.state.CurrentClient = 7;
        supervisor(driver, 1);
        step(driver, "frmVerify", [&](QWidget*) { type(QString::fromStdString(answers)); });
        c.screens.open(ScreenId::SupervisorOptions, nullptr);
        QCOMPARE(driver.pending(), 0);
        QVERIFY(c.prompts.texts().contains(
            QStringLiteral("Data Verification complete. No corrections needed.")));

        // Every report printed.
        supervisor(driver, 0, 2);
        c.screens.open(ScreenId::SupervisorOptions, nullptr);
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(c.rawPrinter.jobs.size(), std::size_t(7));

        // The new client's report viewed and saved as a PDF elsewhere.
        c.state.CurrentClient = 7;
        supervisor(driver, 0, 0);
        driver.then([](QWidget* w) {
            whenReportShown(w, [w] {
                w->findChild<QPushButton*>(QStringLiteral("cmdSaveAsPdf"))->click();
                w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            });
        });
        c.screens.open(ScreenId::SupervisorOptions, nullptr);
        QCOMPARE(driver.pending(), 0);
        QVERIFY(fs::file_size(elsewhere.file("report.pdf")) > 0);
        QVERIFY(fs::file_size(runtime.folder() + "/REPORT.PRN") > 10000);

        // What would give a client away, in the disk's single-byte text.
        std::vector<std::string> secrets;
        for (int slot = 1; slot <= c.state.ClientCount; ++slot) {
            const ClientRecord& r = c.state.ClientRecords[std::size_t(slot)];
            secrets.push_back(trimmed(r.get(Field::Name)));
            if (r.get(Field::DOB).find('/') != std::string::npos)
                secrets.push_back(trimmed(r.get(Field::DOB)));
            secrets.push_back(r.get(Field::Answers));
        }
        QVERIFY(std::find(secrets.begin(), secrets.end(), "Qwyzzle Ombrathe Quex") !=
                secrets.end());
        QVERIFY(std::find(secrets.begin(), secrets.end(), "11/23/2008") != secrets.end());
        int files = 0;
        for (const std::string& folder : {c.dataDir.path(), c.programDir.path(), c.temp.path()})
            for (const auto& [path, bytes] : filesBelow(folder)) {
                ++files;
                for (const std::string& secret : secrets)
                    QVERIFY2(bytes.find(secret) == std::string::npos,
                             qPrintable(QString::fromStdString(path + " holds " + secret)));
            }
        QVERIFY(files > 10); // the location's file, the program's tables and texts, settings
        QVERIFY(!fs::exists(c.dataDir.file(kClientFileName)));
    }
};

QVOJ_SCREEN_TEST(NoPlaintextOnDiskTest)
#include "NoPlaintextOnDiskTest.moc"
