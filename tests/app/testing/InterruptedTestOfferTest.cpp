// A test interrupted by a crash, met again at the next start of the whole program: resumed at
// its item and completed, discarded, left for later, or stored when it had ended.
#include "app/testing/frmPresentQA.h"
#include "core/testing/ClientSession.h"
#include "core/testing/InterruptedTest.h"
#include "support/ClientsOnFile.h"
#include "support/ModalDriver.h"
#include "support/PresentationFixture.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"
#include "support/TestFiles.h"

#include <QPlainTextEdit>
#include <QtTest>
#include <sys/stat.h>

using namespace qvoj;
using namespace qvoj::test;

namespace {

std::string recoveryFile(const Program& p) {
    return p.dataDir.file("DATA401.R01");
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

InterruptedTest interrupted(int item) {
    InterruptedTest t;
    t.record = sampleClient("Ana Test");
    t.record.set(Field::TestDate, "12/12/2026");
    t.record.set(Field::Answers, std::string(kItemCount, '0'));
    t.language = "English";
    t.item = item;
    t.itemAnswer = chosenAnswers(item - 1);
    return t;
}

// The program after start-up, once what follows start-up has run.
void startAndSettle(Program& p, ModalDriver& driver) {
    QVERIFY(p.start());
    QTRY_COMPARE_WITH_TIMEOUT(driver.pending(), 0, 30000);
    QTest::qWait(20);
}

} // namespace

class InterruptedTestOfferTest : public QObject {
    Q_OBJECT

private slots:
    // The program dies at item 60; the next start resumes the test there, and the client's
    // answers end as those of an uninterrupted test.
    void aTestKilledAtItem60IsResumedThereAndCompleted() {
        std::string leftBehind, key, locationId;
        {
            Program first;
            preparePresentationFolder(first.programDir.path());
            QVERIFY(first.start());
            ClientSession client(first.state, ClientSession::Kind::NewClient);
            StartNewClient(first.state, "12/12/2026");
            enterNewClient(first.state, "Ana Test");
            client.setLanguage("English");
            ModalDriver driver;
            driver.then([&](QWidget*) {
                QTRY_COMPARE(QApplication::focusWidget()->objectName(),
                             QStringLiteral("txtInstructions"));
                press(Qt::Key_Return);
                press(Qt::Key_Return);
                answerItems(1, 59);
                // What a crash now leaves on the disk, once the last save has ended.
                client.settleTest();
                leftBehind = readFile(recoveryFile(first));
                key = readFile(first.programDir.file(kRecoveryKeyName));
                locationId = readFile(first.dataDir.file(kLocationIdName));
                press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
            });
            first.screens.open(ScreenId::PresentQA, first.menu.get(), &client);
            QCOMPARE(driver.pending(), 0);
        }

        // The same installation and disk, started again.
        Program next(QStringList{QStringLiteral("Ben Earlier")});
        preparePresentationFolder(next.programDir.path());
        next.programDir.write(kRecoveryKeyName, key);
        ::chmod(next.programDir.file(kRecoveryKeyName).c_str(), 0600);
        next.dataDir.write(kLocationIdName, locationId);
        next.dataDir.write("DATA401.R01", leftBehind);
        next.prompts.answer({QMessageBox::Yes});
        ModalDriver driver;
        driver.then([](QWidget* box) { typeSecretCode(box); });
        driver.then([](QWidget* w) {
            auto* screen = qobject_cast<frmPresentQA*>(w);
            QVERIFY(screen);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(),
                         QStringLiteral("txtInstructions"));
            // Section 1's instructions, then the item the test stopped at.
            QVERIFY(w->findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("Section 1")));
            press(Qt::Key_Return);
            QCOMPARE(screen->presentation().currentItem(), 60);
            answerItems(60, kItems);
        });
        // As after every completed test, the menu only behind the Secret Code.
        driver.then([](QWidget* box) { typeSecretCode(box); });
        startAndSettle(next, driver);

        QVERIFY(next.prompts.texts().value(0).contains(
            QStringLiteral("The on-screen test of Ana Test (English) was interrupted at item 60 "
                           "of 149 (59 answered).")));
        QCOMPARE(next.state.ClientCount, 2);
        const ClientRecord stored = ClientRecord::fromBytes(
            readFile(next.state.ClientFilePath).substr(kRecordLength, kRecordLength));
        QCOMPARE(stored.get(Field::Answers), AnswersFromItemAnswer(chosenAnswers()));
        QCOMPARE(stored.get(Field::Name), std::string("Ana Test").append(17, ' '));
        QVERIFY(!exists(recoveryFile(next)));
        QCOMPARE(next.lines().last(), line(2, QStringLiteral("Ana Test")));
    }

    void theSupervisorDecidesWhatBecomesOfIt() {
        enum class Code { NotAsked, Given, Cancelled };
        // Sealed for the data location each case makes (or another one).
        using Make = std::function<std::string(const RecoverySeal&)>;
        const auto sealed = [](int item) -> Make {
            return [item](const RecoverySeal& seal) {
                return EncodeInterruptedTest(interrupted(item), seal);
            };
        };
        struct Case {
            const char* name;
            Make file;
            QMessageBox::StandardButton choice;
            Code code;
            bool fileKept;
            int clients;
            QString lastMessage; // the last message's beginning
        } cases[] = {
            {"left for the next start", sealed(30), QMessageBox::Cancel, Code::NotAsked, true, 0,
             QStringLiteral("The on-screen test")},
            {"discarded", sealed(30), QMessageBox::No, Code::Given, false, 0,
             QStringLiteral("The on-screen test")},
            {"the Secret Code not given", sealed(30), QMessageBox::No, Code::Cancelled, true, 0,
             QStringLiteral("The on-screen test")},
            {"a finished test stored", sealed(150), QMessageBox::Yes, Code::Given, false, 1,
             QStringLiteral("The answers were stored as client 1.")},
            {"a damaged file told and kept",
             [](const RecoverySeal&) { return std::string("QVOJ interrupted test 2\nlocation"); },
             QMessageBox::Yes, Code::NotAsked, true, 0,
             QStringLiteral("A recovery file of an interrupted on-screen test cannot be used")},
            {"another disk's file told and kept",
             [](const RecoverySeal& seal) {
                 RecoverySeal elsewhere = seal;
                 elsewhere.location = std::string(32, '0');
                 return EncodeInterruptedTest(interrupted(150), elsewhere);
             },
             QMessageBox::Yes, Code::NotAsked, true, 0,
             QStringLiteral("A recovery file of an interrupted on-screen test cannot be used")},
        };
        for (const Case& c : cases) {
            Program p;
            installShippedBank(p.programDir.path());
            p.dataDir.write("DATA401.R01", c.file(p.recoverySeal()));
            p.prompts.answer({c.choice});
            ModalDriver driver;
            if (c.code != Code::NotAsked)
                driver.then([&](QWidget* box) {
                    if (c.code == Code::Given)
                        typeSecretCode(box);
                    else
                        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
                });
            startAndSettle(p, driver);
            QCOMPARE(driver.handled(), c.code == Code::NotAsked ? 0 : 1);
            QVERIFY2(exists(recoveryFile(p)) == c.fileKept, c.name);
            QCOMPARE(p.state.ClientCount, c.clients);
            QVERIFY2(p.prompts.texts().last().startsWith(c.lastMessage),
                     qPrintable(p.prompts.texts().last()));
        }
    }

    // The program stopped after storing the answers and before removing the file: nothing is
    // asked and the client is not stored twice.
    void aTestAlreadyOnFileOnlyLosesItsFile() {
        const InterruptedTest done = interrupted(150);
        ClientRecord stored = done.record;
        stored.set(Field::Answers, AnswersFromItemAnswer(done.itemAnswer));
        Program p;
        p.dataDir.write(kClientFileName, std::string(stored.bytes()));
        p.dataDir.write("DATA401.R01", EncodeInterruptedTest(done, p.recoverySeal()));
        ModalDriver driver;
        startAndSettle(p, driver);
        QVERIFY(p.prompts.shown.isEmpty());
        QVERIFY(!exists(recoveryFile(p)));
        QCOMPARE(p.state.ClientCount, 1);
    }

    // However many recovery files cannot be used, the supervisor is told once, in one box
    // that lists them, before the tests that can be taken up are offered.
    void filesThatCannotBeUsedAreToldInOneBox() {
        Program p;
        installShippedBank(p.programDir.path());
        for (int n = 1; n <= 98; ++n)
            p.dataDir.write("DATA401.R" + std::string(n < 10 ? "0" : "") + std::to_string(n),
                            "damaged");
        p.dataDir.write("data401.r99", EncodeInterruptedTest(interrupted(30), p.recoverySeal()));
        p.prompts.answer({QMessageBox::Ok, QMessageBox::Cancel});
        ModalDriver driver;
        startAndSettle(p, driver);
        QCOMPARE(p.prompts.shown.size(), 2);
        QCOMPARE(p.prompts.shown[0].icon, Prompts::Icon::Warning);
        QVERIFY2(p.prompts.shown[0].text.startsWith(
                     QStringLiteral("98 recovery files of interrupted on-screen tests cannot be "
                                    "used")),
                 qPrintable(p.prompts.shown[0].text));
        QVERIFY(p.prompts.shown[0].text.contains(QStringLiteral("... and 88 more.")));
        // The one named in other letter case is found, and offered.
        QVERIFY(p.prompts.shown[1].text.startsWith(QStringLiteral("The on-screen test of Ana")));
        QVERIFY(exists(p.dataDir.file("DATA401.R01")));
    }
};

QVOJ_SCREEN_TEST(InterruptedTestOfferTest)
#include "InterruptedTestOfferTest.moc"
