// A whole day's work on an encrypted data location, through the real screens: a new client
// keyed from a paper answer sheet, its answers verified, every report printed, one viewed and
// saved as a PDF elsewhere; an on-screen test stopped part way as a crash stops it, and
// resumed and completed at the next start; a client's date of birth changed. Afterwards no
// file in the data location, the program's own folder (settings, REPORT.PRN of a plain
// location), the temporary folder or the user's own data folder holds any client's name, date
// of birth (as it was or as it is) or answers: the reports and print copies were made in
// memory, and the test's recovery file was encrypted.
#include "app/scoring/frmViewReport.h"
#include "app/testing/InterruptedTestOffer.h"
#include "core/vault/LocationSetUp.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/PresentationFixture.h"
#include "support/ReportCase.h"
#include "support/ScreenSteps.h"
#include "support/ScreenTestMain.h"
#include "support/ShippedBank.h"
#include "support/Vault.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <filesystem>

using namespace qvoj;
using namespace qvoj::test;

namespace {

namespace fs = std::filesystem;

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
        preparePresentationFolder(c.programDir.path()); // the bank, and the test's sounds
        // The user's own data folder, where the program keeps what stays on this computer.
        TempDir userData;
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(userData.path()));
        const auto putBack = qScopeGuard([&] {
            if (oldDataHome.isNull())
                qunsetenv("XDG_DATA_HOME");
            else
                qputenv("XDG_DATA_HOME", oldDataHome);
        });
        c.state.paths =
            ProgramPaths(c.programDir.path(), c.programDir.path(), userData.file("qvoj"));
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
        typeNewClient(driver, {.name = QStringLiteral("Qwyzzle Ombrathe Quex"),
                               .id = QStringLiteral("987-65-4320"),
                               .dateOfBirth = QStringLiteral("11232008"),
                               .info = {"15", "2", "3", "4"},
                               .court = {"13", "1", "0", "02", "0", "0", "5", "0", "3", "04"}});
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

        // An on-screen test, stopped at item 40 as a crash stops it: what the disk holds then
        // is put back once the screen has gone.
        const std::string tested = "Vexmoor Thandril Ugg";
        std::string recovery, leftBehind;
        {
            ClientSession client(c.state, ClientSession::Kind::NewClient);
            StartNewClient(c.state, "12/12/2026");
            enterNewClient(c.state, tested);
            client.setLanguage("English");
            driver.then([&](QWidget*) {
                QTRY_COMPARE(focusedName(), QStringLiteral("txtInstructions"));
                press(Qt::Key_Return);
                press(Qt::Key_Return);
                answerItems(1, 39);
                client.settleTest();
                recovery = client.recoveryFile();
                leftBehind = readFile(recovery);
                press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
            });
            c.screens.open(ScreenId::PresentQA, nullptr, &client);
            QCOMPARE(driver.pending(), 0);
        }
        QCOMPARE(c.state.ClientCount, 7);
        QVERIFY(LooksEncrypted(leftBehind));
        const std::string firstDob = trimmed(sampleClient(tested).get(Field::DOB));
        QVERIFY(leftBehind.find(tested) == std::string::npos);
        QVERIFY(leftBehind.find(firstDob) == std::string::npos);
        c.dataDir.write(nameOf(recovery), leftBehind);

        // The next start: the location unlocked again, the test offered, resumed at item 40
        // and completed.
        c.state.locationKey = std::make_shared<LocationKey>(LocationKey::unlock(
            readFile(c.state.ClientFilePath), kTestPassphrase, c.state.ClientFilePath, {}));
        LoadClientFile(c.state);
        c.prompts.answer({QMessageBox::Yes});
        driver.then([](QWidget* box) { typeSecretCode(box); });
        driver.then([](QWidget* w) {
            QTRY_COMPARE(focusedName(), QStringLiteral("txtInstructions"));
            press(Qt::Key_Return);
            QCOMPARE(qobject_cast<frmPresentQA*>(w)->presentation().currentItem(), 40);
            answerItems(40, kItems);
        });
        driver.then([](QWidget* box) { typeSecretCode(box); }); // after every completed test
        QVERIFY(OfferInterruptedTests(c.services, nullptr));
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(c.prompts.texts()
                     .filter(QStringLiteral("The on-screen test of Vexmoor Thandril Ugg (English) "
                                            "was interrupted at item 40 of 149 (39 answered)."))
                     .size(),
                 1);
        QCOMPARE(c.state.ClientCount, 8);
        QCOMPARE(trimmed(c.state.ClientRecords[8].get(Field::Name)), tested);
        QCOMPARE(c.state.ClientRecords[8].get(Field::Answers),
                 AnswersFromItemAnswer(chosenAnswers()));
        QVERIFY(!fs::exists(recovery));

        // Its date of birth changed on the client information screen.
        c.state.CurrentClient = 8;
        {
            ClientSession edit(c.state, ClientSession::Kind::Edit);
            step(driver, "frmClientInfo", [](QWidget* w) {
                w->findChild<QWidget*>(QStringLiteral("mskDOB"))->setFocus();
                retype(QStringLiteral("07192008"));
                press(Qt::Key_Return);
                auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice0"));
                ok->setFocus();
                press(Qt::Key_Return);
            });
            c.screens.open(ScreenId::ClientInfo, nullptr, &edit);
            QCOMPARE(driver.pending(), 0);
        }
        QCOMPARE(c.state.ClientRecords[8].get(Field::DOB), std::string("07/19/2008"));
        const std::string onFile = c.state.locationKey->openClientFile(
            readFile(c.state.ClientFilePath), c.state.ClientFilePath);
        QCOMPARE(ClientRecord::fromBytes(onFile.substr(7 * kRecordLength, kRecordLength))
                     .get(Field::DOB),
                 std::string("07/19/2008"));

        // What would give a client away, in the disk's single-byte text.
        std::vector<std::string> secrets = {tested, firstDob};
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
        for (const std::string& folder :
             {c.dataDir.path(), c.programDir.path(), c.temp.path(), userData.path()})
            for (const auto& [path, bytes] : filesBelow(folder)) {
                ++files;
                for (const std::string& secret : secrets)
                    QVERIFY2(bytes.find(secret) == std::string::npos,
                             qPrintable(QString::fromStdString(path + " holds " + secret)));
            }
        QVERIFY(files > 10); // the location's file, the program's tables and texts, settings
        QVERIFY(!fs::exists(c.dataDir.file(kClientFileName)));
        QVERIFY(fs::exists(userData.file("qvoj/" + std::string(kRecoveryKeyName))));
    }
};

QVOJ_SCREEN_TEST(NoPlaintextOnDiskTest)
#include "NoPlaintextOnDiskTest.moc"
