// "Add New Client": the entry-method screen's three choices, the screens each method runs
// (the client screens and the test scripted here, the language screen and the Secret Code
// prompt real), the language choice with one, two or no languages in the bank, the Secret Code
// after a finished test and none after an aborted one, and the new client left behind by no
// way out.
#include "app/shell/Module1.h"
#include "app/testing/frmSelectEntryMethod.h"
#include "core/clients/ClientFile.h"
#include "core/testing/ClientSession.h"
#include "core/testing/QuestionBankBuilder.h"
#include "support/Accessibility.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"
#include "support/ShippedBank.h"
#include "support/TestFiles.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace qvoj;
using namespace qvoj::test;

namespace {

QPushButton* choice(QWidget* screen, int i) {
    return screen->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
}
QString helpLine(QWidget* screen) {
    return screen->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

const QString kSource = QStringLiteral(QVOJ_SOURCE_DIR "/data/questions/");

// A program with two clients and the shipped bank, whose client screens, test and answer
// sheet are scripted: each records that it was opened and ends as the test tells it.
struct NewClient {
    Program p{clientNames(2)};
    ProgramServices services;
    ModalDriver driver;
    QStringList opened;
    // How each scripted screen ends; the test records its Language.
    QMap<QString, bool> proceeds{
        {"ClientInfo", true}, {"CourtHistory", true}, {"PresentQA", true}, {"NewEntry", true}};
    std::string presentedIn;

    NewClient() {
        installShippedBank(p.programDir.path());
        services.state = &p.state;
        services.settings = &p.settings;
        services.prompts = &p.prompts;
        services.screens = &p.screens;
        ProgramState& s = p.state;
        script(ScreenId::ClientInfo, "ClientInfo", [&s](ClientSession& client) {
            QCOMPARE(StartNewClient(s, "03/04/2024"), client.slot());
            s.current().set(Field::Name, "Newcomer");
        });
        script(ScreenId::CourtHistory, "CourtHistory", {});
        script(ScreenId::PresentQA, "PresentQA", [this](ClientSession& client) {
            presentedIn = client.language();
            client.storeAnswers(client.answerTarget(), std::string(kItemCount, '1'));
        });
        script(ScreenId::NewEntry, "NewEntry", [](ClientSession& client) {
            client.storeAnswers(client.answerTarget(), std::string(kItemCount, '2'));
        });
        QVERIFY(p.start());
    }

    void script(ScreenId id, const QString& name, std::function<void(ClientSession&)> onProceed) {
        p.screens.registerScreen(id, [this, name, onProceed](QWidget*, ClientSession* client) {
            opened << name;
            const bool proceed = proceeds.value(name);
            if (proceed && onProceed)
                onProceed(*client);
            return ScreenOutcome{proceed ? StepEnd::Proceed : StepEnd::Cancel};
        });
    }

    // Queues `steps` for the entry-method screen; show() shows it.
    void then(std::function<void(QWidget*)> steps) {
        driver.then([steps](QWidget* w) {
            QTRY_VERIFY(w->isActiveWindow() && focused());
            steps(w);
        });
    }
    // The choice is made after the driver's step has returned, so the driver can answer the
    // windows the choice's screens open in turn.
    void pick(int method) {
        then([method](QWidget* w) {
            choice(w, method)->setFocus();
            QTimer::singleShot(0, w, [] { press(Qt::Key_Return); });
        });
    }
    void show() {
        frmSelectEntryMethod screen(services, p.menu.get());
        screen.run();
    }
    void choose(int method) {
        pick(method);
        show();
    }
    void run(std::function<void(QWidget*)> steps) {
        then(std::move(steps));
        show();
    }
    // The Secret Code prompt answered with each entry in turn ("" for Esc); the help line of
    // the screen behind each prompt is kept in helpBehindTheCode.
    QStringList helpBehindTheCode;
    void secretCodes(const QStringList& entries) {
        for (const QString& entry : entries)
            driver.then([this, entry](QWidget* box) {
                QTRY_VERIFY(box->isActiveWindow());
                QCOMPARE(box->windowTitle(), QStringLiteral("Secret Code"));
                helpBehindTheCode << helpLine(box->parentWidget());
                auto* field = box->findChild<QLineEdit*>(QStringLiteral("txtInput"));
                if (entry.isEmpty()) {
                    QTest::keyClick(field, Qt::Key_Escape);
                    return;
                }
                QTest::keyClicks(field, entry);
                QTest::keyClick(field, Qt::Key_Return);
            });
    }
    bool noClientLeft() const {
        return p.state.ClientCount == 2 && p.state.CurrentClient == 1 &&
               p.state.ClientRecords[3] == ClientRecord() &&
               p.dataDir.read(kClientFileName) == clientFileBytes(clientNames(2));
    }
};

} // namespace

class SelectEntryMethodTest : public QObject {
    Q_OBJECT

private slots:
    void threeChoicesReachedWithTabAndTheArrows() {
        NewClient n;
        n.run([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Entry Method"));
            QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("fraSelectMethod"))->title(),
                     QStringLiteral("Select Client Data Entry Method"));
            QVERIFY(!choice(w, 2)->isVisibleTo(w)); // the scanner: never offered
            // The frame is as wide as the help line below it, which is laid out for its
            // longest text.
            QCOMPARE(w->findChild<QFrame*>(QStringLiteral("frSelectEntryMethod"))->width(),
                     w->findChild<QLabel*>(QStringLiteral("MsgPanel"))->width());
            QCOMPARE(focused(), choice(w, 0));
            QCOMPARE(choice(w, 0)->text(), QStringLiteral("Administer Test to Client"));
            QCOMPARE(helpLine(w), QStringLiteral("Onscreen Presentation. Enter client "
                                                 "information then present the test on the "
                                                 "computer."));
            press(Qt::Key_Tab);
            QCOMPARE(focused(), choice(w, 1));
            QCOMPARE(choice(w, 1)->text(), QStringLiteral("Enter Test Data from Answer Sheet"));
            press(Qt::Key_Down);
            QCOMPARE(focused(), choice(w, 3));
            QCOMPARE(helpLine(w), QStringLiteral("Cancel. Do not enter a new client. Return to "
                                                 "Main Menu."));
            press(Qt::Key_Up);
            QCOMPARE(focused(), choice(w, 1));
            type(QStringLiteral("1x")); // typed keys do nothing on a choice
            QVERIFY(w->isVisible());
            const QStringList problems = accessibilityProblems(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            choice(w, 3)->setFocus();
            press(Qt::Key_Return);
        });
        QCOMPARE(n.driver.pending(), 0);
        // Closing the window is "Cancel New Client Entry" too.
        n.run([](QWidget* w) { w->close(); });
        QVERIFY(n.opened.isEmpty());
        QVERIFY(n.p.prompts.shown.isEmpty());
        QVERIFY(n.noClientLeft());
    }

    void theAnswerSheetMethodRunsItsScreensUntilOneIsCancelled() {
        const struct {
            const char* cancelled; // the scripted screen that is cancelled, if any
            QStringList opened;
        } cases[] = {
            {"", {"ClientInfo", "CourtHistory", "NewEntry"}},
            {"ClientInfo", {"ClientInfo"}},
            {"CourtHistory", {"ClientInfo", "CourtHistory"}},
            {"NewEntry", {"ClientInfo", "CourtHistory", "NewEntry"}},
        };
        for (const auto& c : cases) {
            NewClient n;
            if (*c.cancelled)
                n.proceeds[QString::fromLatin1(c.cancelled)] = false;
            n.choose(1);
            QCOMPARE(n.opened, c.opened);
            QCOMPARE(n.p.state.ClientCount, *c.cancelled ? 2 : 3);
            if (*c.cancelled)
                QVERIFY(n.noClientLeft());
            QVERIFY(n.p.prompts.shown.isEmpty());
        }
    }

    void aTestOnScreenInTheChosenLanguageThenTheSecretCode() {
        NewClient n;
        n.pick(0);
        n.driver.then([](QWidget* w) {
            QTRY_VERIFY(w->isActiveWindow() && focused());
            QCOMPARE(w->windowTitle(), QStringLiteral("Select Presentation Language"));
            QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("fraSelectMethod"))->title(),
                     QStringLiteral("Select Language to Present"));
            QCOMPARE(focused(), choice(w, 0));
            QCOMPARE(choice(w, 0)->text(), QStringLiteral("English"));
            QCOMPARE(choice(w, 1)->text(), QStringLiteral("Spanish"));
            QVERIFY(!choice(w, 2)->isVisibleTo(w));
            QCOMPARE(choice(w, 3)->text(), QStringLiteral("Cancel Presentation"));
            // Laid out whole: a language button as tall as the cancel button.
            QCOMPARE(choice(w, 1)->height(), choice(w, 3)->height());
            QCOMPARE(helpLine(w), QStringLiteral("Present in English"));
            const QStringList problems = accessibilityProblems(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            choice(w, 0)->setFocus();
            press(Qt::Key_Down);
            QCOMPARE(helpLine(w), QStringLiteral("Present in Spanish"));
            press(Qt::Key_Return);
        });
        n.secretCodes({"x", "", "k"}); // wrong, cancelled, right: asked until it is right
        bool frameHidden = false;
        QString helpBehindTheNote;
        n.p.prompts.onMessage = [&](const ScriptedPrompts::Message& m) {
            if (m.title != QStringLiteral("Presentation Note"))
                return;
            QWidget* screen = QApplication::activeModalWidget();
            frameHidden =
                !screen->findChild<QGroupBox*>(QStringLiteral("fraSelectMethod"))->isVisible();
            helpBehindTheNote = helpLine(screen);
        };
        n.show();
        QCOMPARE(n.driver.pending(), 0);
        QCOMPARE(n.opened, (QStringList{"ClientInfo", "CourtHistory", "PresentQA"}));
        QCOMPARE(n.presentedIn, std::string("Spanish"));
        QCOMPARE(n.p.prompts.texts(),
                 (QStringList{"The test will begin as soon as you press the Enter key.",
                              "Incorrect Secret Code.  Please try again."}));
        QCOMPARE(n.p.prompts.shown[0].title, QStringLiteral("Presentation Note"));
        QCOMPARE(n.p.prompts.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(frameHidden);
        QCOMPARE(helpBehindTheNote, QStringLiteral("Press the Enter key to continue."));
        // Nothing on the screen behind the Secret Code is chosen: the help line says what
        // the prompt waits for.
        QCOMPARE(n.helpBehindTheCode,
                 QStringList(3, QStringLiteral("Press the Enter key to continue.")));
        QCOMPARE(n.p.state.ClientCount, 3);
    }

    void theBanksLanguagesDecideTheLanguageChoice() {
        // One language: no choice, that language. None: refused before anything is typed.
        {
            NewClient n;
            BuildQuestionBank({(kSource + "Spanish.tsv").toStdString()}, n.p.state.QuestionDbPath);
            n.pick(0);
            n.secretCodes({"K"});
            n.show();
            QCOMPARE(n.driver.pending(), 0);
            QCOMPARE(n.opened, (QStringList{"ClientInfo", "CourtHistory", "PresentQA"}));
            QCOMPARE(n.presentedIn, std::string("Spanish"));
        }
        {
            NewClient n;
            TempDir sources;
            sources.write("Notes.tsv", readFile((kSource + "English.tsv").toStdString()));
            BuildQuestionBank({sources.file("Notes.tsv")}, n.p.state.QuestionDbPath);
            n.choose(0);
            QVERIFY(n.opened.isEmpty());
            QCOMPARE(n.p.prompts.shown.size(), 1);
            QVERIFY(n.p.prompts.shown[0].text.contains(
                QStringLiteral("holds no \"English\" or \"Spanish\" table")));
            QVERIFY(n.p.prompts.shown[0].text.contains(
                QString::fromStdString(n.p.state.QuestionDbPath)));
            // The answer sheet needs the English table: refused the same way.
            n.choose(1);
            QVERIFY(n.opened.isEmpty());
            QCOMPARE(n.p.prompts.shown.size(), 2);
            QVERIFY(n.noClientLeft());
        }
    }

    void noSecretCodeAndNoClientWhenTheTestDidNotFinish() {
        const struct {
            const char* what;
            bool registered;
        } cases[] = {{"aborted with the abort key", true},
                     {"the test screen not in this version", false}};
        for (const auto& c : cases) {
            NewClient n;
            BuildQuestionBank({(kSource + "English.tsv").toStdString()}, n.p.state.QuestionDbPath);
            n.proceeds["PresentQA"] = false;
            if (!c.registered)
                n.p.screens.registerScreen(ScreenId::PresentQA, {});
            n.choose(0);
            QCOMPARE(n.driver.handled(), 1); // the entry method only: no Secret Code
            QVERIFY2(n.noClientLeft(), c.what);
            QCOMPARE(n.p.prompts.shown.size(), c.registered ? 1 : 2); // the note (and the notice)
        }
    }

    void cancelPresentationGivesUpTheClient() {
        NewClient n;
        n.pick(0);
        n.driver.then([](QWidget* w) {
            QTRY_VERIFY(w->isActiveWindow() && focused());
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            QCOMPARE(focused(), choice(w, 3));
            QCOMPARE(helpLine(w), QStringLiteral("Cancel presentation"));
            press(Qt::Key_Return);
        });
        n.show();
        QCOMPARE(n.opened, (QStringList{"ClientInfo", "CourtHistory"}));
        QVERIFY(n.noClientLeft());
        QVERIFY(n.p.prompts.shown.isEmpty());
    }

    void addNewClientIsRefusedWithoutRoomOrADataLocation() {
        const struct {
            int clients; // more than 51: the file is refused and no data location is open
            QString message;
        } cases[] = {
            {kMaxClients, QString::fromStdString(FullClientFileMessage())},
            {kMaxClients + 1, QStringLiteral("No data location is open, so a new client cannot "
                                             "be entered. Choose one with Options, Select Data "
                                             "Drive.")},
        };
        for (const auto& c : cases) {
            Program p(clientNames(c.clients));
            QVERIFY(p.start());
            p.prompts.shown.clear();
            bool opened = false;
            p.screens.registerScreen(ScreenId::SelectEntryMethod, [&](QWidget*, ClientSession*) {
                opened = true;
                return ScreenOutcome{};
            });
            p.menu->choiceAction(1); // the menu offers no such choice; asked for all the same
            QVERIFY(!opened);
            QCOMPARE(p.prompts.texts(), QStringList{c.message});
        }
    }
};

QVOJ_SCREEN_TEST(SelectEntryMethodTest)
#include "SelectEntryMethodTest.moc"
