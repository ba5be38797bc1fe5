// The on-screen test taken from the keyboard: a whole test in each language, the back key,
// the keys among the answers, the abort key, the sound with and without a device, a bank that
// cannot present the test, and a client file that cannot be written at the end.
#include "app/testing/frmPresentQA.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "support/Accessibility.h"
#include "support/ClientsOnFile.h"
#include "support/FakeFileSystem.h"
#include "support/ModalDriver.h"
#include "support/PresentationFixture.h"
#include "support/Presses.h"
#include "support/ScreenTestMain.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// Reads the help line, the label named MsgPanel; the result of findChild is used unchecked, so
// every screen passed here must carry that label.
QString help(QWidget* w) {
    return w->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

// Turns a single-byte text from the language tables into a QString through the UTF-8 that
// fromSingleByte gives back, so that it compares equal to what the screen shows.
QString text(const std::string& singleByte) {
    return QString::fromUtf8(fromSingleByte(singleByte));
}

} // namespace

// Each slot drives one frmPresentQA through a PresentationSession, whose scripted prompts, sound
// player and files record what the screen did, and then checks that record once present has
// returned.
class PresentQATest : public QObject {
    Q_OBJECT

private slots:
    // Each row runs the whole test once more, and the row carries its language's name, so a
    // failure names the language that broke.
    void aWholeTestFromTheKeyboardStoresTheChosenCodes_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("Spanish") << QStringLiteral("Spanish");
    }
    void aWholeTestFromTheKeyboardStoresTheChosenCodes() {
        QFETCH(QString, language);
        // The session and the expected texts are built for the same language, so each title and
        // help line below is compared against the table the screen itself reads.
        PresentationSession s(language.toStdString());
        const PresentationTexts& texts = presentationTextsFor(language.toStdString());
        const bool proceeded = s.present([&](frmPresentQA& w) {
            QCOMPARE(w.windowTitle(), text(texts.title));
            QCOMPARE(help(&w), text(texts.instructionsHelp));
            // The client as entered is kept before the first answer.
            QCOMPARE(s.kept().item, 1);
            // Two Returns lead from the opening instructions to item 1; the focus check on
            // txtQuestion right after them confirms it.
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("txtQuestion"));
            QCOMPARE(help(&w), text(texts.questionHelp));
            // Every item from 1 to kItems is answered, with the codes that chosenAnswers() lists,
            // which is why the stored answers are compared against that list below.
            answerItems(1, kItems);
        });

        QVERIFY(proceeded);
        QVERIFY(s.outcome.stored);
        QCOMPARE(s.state.ClientCount, 1);
        const std::string file = s.clientFile();
        // The client file holds exactly one record of kRecordLength bytes, because a new client
        // was appended to an empty file.
        QCOMPARE(file.size(), kRecordLength);
        QCOMPARE(ClientRecord::fromBytes(file).get(Field::Answers),
                 AnswersFromItemAnswer(chosenAnswers()));
        // The name field is padded with spaces: "Ana Test" has 8 characters, and 8 + 17 gives the
        // field's 25.
        QCOMPARE(ClientRecord::fromBytes(file).get(Field::Name),
                 std::string("Ana Test").append(17, ' '));
        // The answers are on file, so the recovery file kept while the test ran has been removed.
        QVERIFY(!s.recoveryFileExists());

        // Each part's note once, the test's at the end; each section's instructions once.
        const QString part = text(texts.partComplete);
        // The first three parts each end with the part's note and the last part ends with the
        // test's note, so there are four notes in all, shown in this order.
        QCOMPARE(s.prompts.texts(), (QStringList{part, part, part, text(texts.testComplete)}));
        for (const auto& m : s.prompts.shown) {
            QCOMPARE(m.title, text(texts.noteTitle));
            QCOMPARE(m.icon, Prompts::Icon::None);
            QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // Each instruction sound plays once and in order: index 0 holds the general instructions
        // and 1 to 4 the sections, as BuildInstructionTexts numbers them below.
        QCOMPARE(s.instructionSoundsPlayed(),
                 (QStringList{"Inst0.wav", "Inst1.wav", "Inst2.wav", "Inst3.wav", "Inst4.wav"}));
        // Question sounds are named Q plus a three-digit, zero-padded number: item 7 gives
        // Q007.wav and item 149 gives Q149.wav. A question may play more than once, because Tab or
        // Up repeats it, so the check asks for at least one play.
        for (int item = 1; item <= kItems; ++item) {
            const QString q = QStringLiteral("/QVOJTest/sound/%1/Q%2.wav")
                                  .arg(language)
                                  .arg(item, 3, 10, QLatin1Char('0'));
            QVERIFY2(s.scripted.played.filter(q).size() >= 1, qPrintable(q));
        }
    }

    // F10 does nothing on the instructions; on item 1 it beeps, because no item comes before it,
    // and the item stays 1.
    void theBackKeyShowsTheItemBeforeWithoutInstructions() {
        PresentationSession s;
        s.present([&](frmPresentQA& w) {
            press(Qt::Key_F10); // on the instructions: nothing
            QCOMPARE(s.prompts.beeps, 0);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_F10); // on item 1: a beep, nothing more
            QCOMPARE(s.prompts.beeps, 1);
            QCOMPARE(w.presentation().currentItem(), 1);

            // Items 1 to 97 make up section 1, so once they are answered the test stands on item
            // 98, past section 2's instructions. F10 then goes back across the section boundary to
            // 97 without showing those instructions again, and Inst2 has still played only once.
            answerItems(1, 97);
            QCOMPARE(w.presentation().currentItem(), 98);
            press(Qt::Key_F10);
            QCOMPARE(w.presentation().currentItem(), 97);
            QVERIFY(!w.findChild<QWidget*>(QStringLiteral("fraInstructions"))->isVisible());
            QCOMPARE(focusedName(), QStringLiteral("txtQuestion"));
            QCOMPARE(s.lastPlayed(), QStringLiteral("Q097.wav"));
            QCOMPARE(s.instructionSoundsPlayed().count(QStringLiteral("Inst2.wav")), 1);

            // Answered again: its part's note and the next section's instructions again.
            press(Qt::Key_Down);
            // Choosing an answer for item 97 a second time ends section 1 again: a second part
            // note appears (2 in all), section 2's instructions come back and Inst2 plays a second
            // time. The Return after them reaches item 98, and no further beep has sounded.
            press(Qt::Key_Return);
            QCOMPARE(s.prompts.shown.size(), 2);
            QCOMPARE(focusedName(), QStringLiteral("txtInstructions"));
            QCOMPARE(s.instructionSoundsPlayed().count(QStringLiteral("Inst2.wav")), 2);
            press(Qt::Key_Return);
            QCOMPARE(w.presentation().currentItem(), 98);
            QCOMPARE(s.prompts.beeps, 1);
        });
    }

    void theArrowsMoveAmongTheShownAnswersAndUpOrTabRepeatsTheQuestion() {
        PresentationSession s;
        s.present([&](frmPresentQA& w) {
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            // Enter with the focus in the question box chooses nothing, so item 1 is still
            // current.
            press(Qt::Key_Return); // Enter in the question box: discarded
            QCOMPARE(w.presentation().currentItem(), 1);

            auto panel = [&](int i) {
                return w.findChild<HighlightPanel*>(QStringLiteral("sspMenuChoice%1").arg(i));
            };
            auto answerText = [&](int i) {
                return w.findChild<QLabel*>(QStringLiteral("txtButtonText%1").arg(i));
            };
            // Down from the question moves to the first answer: its panel turns cyan, its text
            // turns bold and its sound plays. The help line is the long one because a sound device
            // is present; without one it stops after the first sentence.
            press(Qt::Key_Down);
            QCOMPARE(focusedName(), QStringLiteral("cmdMenuChoice0"));
            QCOMPARE(panel(0)->colour(), kCyan);
            QVERIFY(answerText(0)->font().bold());
            QCOMPARE(s.lastPlayed(), QStringLiteral("TRUE.wav"));
            QCOMPARE(help(&w), QStringLiteral("Press Enter to select this answer. Press Tab to "
                                              "hear question again."));
            press(Qt::Key_Down);
            QCOMPARE(focusedName(), QStringLiteral("cmdMenuChoice1"));
            // When the answer loses the focus, its panel goes back to blue and its text is no
            // longer bold.
            QCOMPARE(panel(0)->colour(), kBlue);
            QVERIFY(!answerText(0)->font().bold());
            press(Qt::Key_Down); // only two answers: round to the first
            QCOMPARE(focusedName(), QStringLiteral("cmdMenuChoice0"));
            // Shift+Tab from the first answer wraps the other way, to the last shown answer.
            press(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(focusedName(), QStringLiteral("cmdMenuChoice1"));
            // Tab, from any answer, goes to the question, which plays again (as the help line
            // and the instructions say); so does Up from the first answer.
            press(Qt::Key_Tab);
            QCOMPARE(focusedName(), QStringLiteral("txtQuestion"));
            QCOMPARE(s.lastPlayed(), QStringLiteral("Q001.wav"));
            // Q001.wav has now played twice: once when item 1 opened and once more for the Tab.
            // The Up below makes it three.
            QCOMPARE(s.scripted.played.filter(QStringLiteral("Q001.wav")).size(), 2);
            press(Qt::Key_Down);
            QCOMPARE(focusedName(), QStringLiteral("cmdMenuChoice0"));
            press(Qt::Key_Up);
            QCOMPARE(focusedName(), QStringLiteral("txtQuestion"));
            QCOMPARE(s.scripted.played.filter(QStringLiteral("Q001.wav")).size(), 3);

            // A click on an answer's text chooses it.
            QTest::mouseClick(answerText(1), Qt::LeftButton);
            // A click on the second answer's text chooses it just as its button would: item 1 is
            // stored with code 2, itemAnswer being indexed by item number, and the test moves on
            // to item 2.
            QCOMPARE(w.presentation().currentItem(), 2);
            QCOMPARE(w.presentation().itemAnswer()[1], 2);

            // Every shown answer button is named by its answer; rows without one are hidden.
            answerItems(2, 97);
            // After item 97 this Return passes section 2's instructions and shows item 98. That
            // item has four answers, so buttons 0 to 3 are visible and named by their answer
            // texts, and the rest of the kAnswerRows are hidden.
            press(Qt::Key_Return);
            const PresentedItem& item = w.presentation().current();
            QCOMPARE(item.id, 98);
            for (int i = 0; i < kAnswerRows; ++i) {
                auto* button = w.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
                QCOMPARE(button->isVisible(), i < 4);
                if (i < 4)
                    QCOMPARE(button->accessibleName(), text(item.answers[std::size_t(i)]));
            }
        });
    }

    // What the instructions promise, the keys and the screen keep: Tab repeats the question
    // (a text each language's general instructions hold), and the numbered section's answers
    // carry the numbers its instructions call them by.
    void theInstructionsPromiseOnlyWhatTheKeysDo_data() {
        // Each language row carries the phrase about Tab that its general instructions must
        // contain.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tabPromise");
        QTest::newRow("English") << QStringLiteral("English")
                                 << QStringLiteral("use the Tab key to have the question repeated");
        QTest::newRow("Spanish") << QStringLiteral("Spanish")
                                 << QStringLiteral("la tecla «Tab» para que se repita la pregunta");
    }
    void theInstructionsPromiseOnlyWhatTheKeysDo() {
        QFETCH(QString, language);
        QFETCH(QString, tabPromise);
        const auto instructions = BuildInstructionTexts(language.toStdString());
        // simplified() folds line breaks and runs of spaces into single spaces, so the phrase
        // still matches when the instructions wrap it across lines.
        const QString general = text(instructions[0]).simplified();
        QVERIFY2(general.contains(tabPromise), qPrintable(general));
        // The fifth instruction text, the one for the numbered section, must call the answers by
        // their numbers.
        QVERIFY(text(instructions[4]).contains(QStringLiteral("(1, 2, 3 o")));

        PresentationSession s(language.toStdString());
        s.present([&](frmPresentQA& w) {
            auto button = [&](int i) {
                return w.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
            };
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_Down);
            press(Qt::Key_Tab);
            QCOMPARE(focusedName(), QStringLiteral("txtQuestion"));
            QCOMPARE(s.lastPlayed(), QStringLiteral("Q001.wav"));
            // Sections 1 to 3 hold 97 + 33 + 10 = 140 items, so answering through 140 lands on
            // 141, the first numbered item. Its buttons read 1 to 4, and every button after the
            // fourth is blank.
            answerItems(1, 140);
            QCOMPARE(w.presentation().currentItem(), 141);
            for (int i = 0; i < kAnswerRows; ++i)
                QCOMPARE(button(i)->text(), i < 4 ? QString::number(i + 1) : QString());
        });
    }

    // A double click on an answer: its second half lands on the next item's answer, which the
    // client has not read, on the button and on the answer's text alike. A held Enter on the
    // answer that ends a section does not skip the next section's instructions either.
    void aDoubleClickOrAHeldKeyAnswersOneItem() {
        PresentationSession s;
        s.present([&](frmPresentQA& w) {
            auto button = [&](int i) {
                return w.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
            };
            auto answerText = [&](int i) {
                return w.findChild<QLabel*>(QStringLiteral("txtButtonText%1").arg(i));
            };
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            // The double click answers item 1 alone: its second half lands on item 2's answer and
            // is dropped, so the test stands on item 2, not 3.
            doubleClick(button(0));
            QCOMPARE(w.presentation().currentItem(), 2);
            doubleClick(answerText(1));
            QCOMPARE(w.presentation().currentItem(), 3);
            // Item 1 holds code 1 from the button, item 2 holds code 2 from the text, and item 3
            // has no answer yet.
            QCOMPARE(w.presentation().itemAnswer()[1], 1);
            QCOMPARE(w.presentation().itemAnswer()[2], 2);
            QCOMPARE(w.presentation().itemAnswer()[3], 0);
            // Clicks a moment apart are answers each.
            click(button(1));
            click(answerText(0));
            QCOMPARE(w.presentation().currentItem(), 5);

            answerItems(5, 96);
            press(Qt::Key_Down);
            QCOMPARE(focusedName(), QStringLiteral("cmdMenuChoice0"));
            // Item 97 ends section 1. A Return held for five repeats answers it with code 1, and
            // the remaining repeats stop at section 2's instructions instead of passing them.
            holdKey(Qt::Key_Return, QStringLiteral("\r"), 5);
            QCOMPARE(focusedName(), QStringLiteral("txtInstructions"));
            QCOMPARE(w.presentation().itemAnswer()[97], 1);
            QVERIFY(w.presentation().showingInstructions());
            press(Qt::Key_Return);
            QCOMPARE(w.presentation().currentItem(), 98);
        });
    }

    void theInstructionsAndEveryAnswerAreNamedAndPutTheirHelpOnTheHelpLine() {
        PresentationSession s;
        s.present([&](frmPresentQA& w) {
            // The checks run on two screens, the instructions first and then the question, because
            // each shows different widgets.
            QStringList problems = accessibilityProblems(&w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("txtQuestion"));
            problems = accessibilityProblems(&w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        });
    }

    void theAbortKeyLeavesNoClientAndNoRecoveryFile() {
        PresentationSession s;
        const bool proceeded = s.present([&](frmPresentQA&) {
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            answerItems(1, 4);
            // Every answer is on disk as it is given.
            const InterruptedTest kept = s.kept();
            QCOMPARE(kept.item, 5);
            QCOMPARE(kept.language, std::string("English"));
            QCOMPARE(kept.itemAnswer, chosenAnswers(4));
            QCOMPARE(kept.record.get(Field::Name), std::string("Ana Test").append(17, ' '));
            // Shift+Alt+F10 is the abort key used throughout these tests.
            press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        });
        // An aborted test counts as not proceeded. It leaves no client in the state or on file,
        // removes the recovery file and shows no prompt.
        QVERIFY(!proceeded);
        QCOMPARE(s.outcome.end, StepEnd::Abort);
        QVERIFY(!s.outcome.stored);
        QCOMPARE(s.state.ClientCount, 0);
        QCOMPARE(s.state.CurrentClient, 1);
        QCOMPARE(s.state.ClientRecords[1], ClientRecord());
        QCOMPARE(s.clientFile(), std::string());
        QVERIFY(!s.recoveryFileExists());
        QVERIFY(s.prompts.shown.isEmpty());
    }

    void withoutASoundDeviceNothingPlaysAndTheHelpIsShort() {
        PresentationSession s;
        // With the scripted player reporting no device, the screen turns its audio off: nothing
        // plays and the help line is the short one.
        s.scripted.device = false;
        s.present([&](frmPresentQA& w) {
            QVERIFY(!w.audioOn());
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_Down);
            QCOMPARE(help(&w), QStringLiteral("Press Enter to select this answer."));
            answerItems(1, 97);
            press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        });
        QVERIFY(s.scripted.played.isEmpty());
        // The abort comes after item 97, so section 1's note has already been shown; that single
        // note is the only prompt.
        QCOMPARE(s.prompts.shown.size(), 1); // the part's note, and no sound error
    }

    void soundErrorsOtherThanFileAndDeviceFailuresAreShown() {
        struct Case {
            int code;
            bool shown;
        } cases[] = {{5, true}, {321, true}, {53, false}, {57, false}, {68, false}};
        for (const Case& c : cases) {
            PresentationSession s;
            // The next sound played fails with this code and message; the prompt then reads "Error
            // <code>:<message>", for example "Error 5:It went wrong".
            s.scripted.failNext = std::make_pair(c.code, QStringLiteral("It went wrong"));
            s.present([&](frmPresentQA&) {
                press(Qt::Key_Return);
                // QTRY_COMPARE polls until the prompt appears, since the error may be reported
                // after the press returns. For the silent codes a short fixed wait gives a late
                // prompt the chance to show before the check.
                if (c.shown)
                    QTRY_COMPARE(s.prompts.shown.size(), 1);
                else
                    QTest::qWait(30);
                press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
            });
            if (!c.shown) {
                QVERIFY2(s.prompts.shown.isEmpty(), qPrintable(QString::number(c.code)));
                continue;
            }
            QCOMPARE(s.prompts.shown.size(), 1);
            QCOMPARE(s.prompts.shown[0].title, QStringLiteral("Sound Error"));
            QCOMPARE(s.prompts.shown[0].icon, Prompts::Icon::Critical);
            QCOMPARE(s.prompts.shown[0].text, QStringLiteral("Error %1:It went wrong").arg(c.code));
            // The test went on: the next text was played.
            QCOMPARE(s.lastPlayed(), QStringLiteral("Inst1.wav"));
        }
    }

    void aBankThatCannotPresentTheTestStoresNothing() {
        PresentationSession s;
        // The ModalDriver counts the screens that open; it must count none, because the bank is
        // refused before the screen is built.
        ModalDriver driver; // no screen may open
        {
            // The inner block ends the ClientSession before the checks below read the state.
            ClientSession client(s.state, ClientSession::Kind::NewClient);
            StartNewClient(s.state, "12/12/2026");
            client.setLanguage("French");
            // The bank has no French table, so PresentTest ends with Cancel and nothing stored,
            // and explains why in one critical prompt.
            const ScreenOutcome outcome = PresentTest(s.services(), client, nullptr);
            QCOMPARE(outcome.end, StepEnd::Cancel);
            QVERIFY(!outcome.stored);
        }
        QCOMPARE(driver.handled(), 0);
        QCOMPARE(s.prompts.shown.size(), 1);
        QCOMPARE(s.prompts.shown[0].icon, Prompts::Icon::Critical);
        QVERIFY(s.prompts.shown[0].text.contains(QStringLiteral("has no table \"French\"")));
        QVERIFY(s.prompts.shown[0].text.contains(QStringLiteral("cannot be given on screen")));
        QCOMPARE(s.clientFile(), std::string());
        QVERIFY(!s.recoveryFileExists());
        QCOMPARE(s.state.CurrentClient, 1);
        QCOMPARE(s.state.ClientRecords[1], ClientRecord());
    }

    void aFailedWriteAtTheEndKeepsTheAnswersInTheRecoveryFile() {
        struct Case {
            const char* name;
            FakeFileSystem::Op step; // the client file's save fails at this step
            int failures;
            QList<QMessageBox::StandardButton> answers; // after the test's note
            bool stored;
            bool fileKept;
        } cases[] = {
            {"given up",
             FakeFileSystem::Op::Write,
             -1,
             {QMessageBox::Retry, QMessageBox::Cancel},
             false,
             true},
            {"retried", FakeFileSystem::Op::Write, 1, {QMessageBox::Retry}, true, false},
            // Stored, but the disk did not confirm it: the file stays for the next start.
            {"not confirmed", FakeFileSystem::Op::SyncFolder, 1, {QMessageBox::Ok}, true, true},
        };
        for (const Case& c : cases) {
            PresentationSession s;
            // The first prompt is the test's note, answered Ok; the case's answers then go to the
            // save error prompts in order.
            s.prompts.answer({QMessageBox::Ok});
            for (auto b : c.answers)
                s.prompts.answer({b});
            // The recovery file is seeded with a test standing on its last item, every earlier
            // item answered, so the screen resumes at kItems.
            InterruptedTest test;
            test.record = sampleClient("Ana Test");
            test.record.set(Field::Answers, std::string(kItemCount, '0'));
            test.language = "English";
            test.item = kItems;
            test.itemAnswer = chosenAnswers(kItems - 1);
            SaveInterruptedTest(s.files, s.recoveryFile(), test, MakeRecoverySeal(s.state));

            const bool proceeded = s.present(
                [&](frmPresentQA& w) {
                    // The recovery file's saves (as the screen opened, and after the last
                    // answer) go through; the client file's do not.
                    s.client->settleTest();
                    // From this point the client file's save fails at the case's step with ENOSPC;
                    // the recovery file's saves are not failed.
                    s.files.fail(c.step, ENOSPC, c.failures, 1);
                    QCOMPARE(w.presentation().currentItem(), kItems);
                    press(Qt::Key_Return); // section 4's instructions
                    answerItems(kItems, kItems);
                },
                &test);

            // The client has finished either way: the supervisor's code follows.
            QVERIFY2(proceeded, c.name);
            // Prompts are the test's note plus one for each answer given to the error: 3 when
            // given up (Retry, Cancel), 2 when retried or not confirmed.
            QCOMPARE(s.prompts.shown.size(), 1 + int(c.answers.size()));
            const QString error = s.prompts.shown[1].text;
            QVERIFY2(error.contains(QString::fromStdString(s.state.ClientFilePath)),
                     qPrintable(error));
            // The client is counted only when the save went through in the end, whether after a
            // Retry or without the disk's confirmation.
            QCOMPARE(s.state.ClientCount, c.stored ? 1 : 0);
            QVERIFY2(s.recoveryFileExists() == c.fileKept, c.name);
            if (c.step == FakeFileSystem::Op::Write) {
                // A write failure names the client file and the recovery file that still holds the
                // answers, and offers Retry or Cancel.
                QVERIFY2(error.startsWith(QStringLiteral("Error 28:Cannot write %1: No space left")
                                              .arg(QString::fromStdString(s.state.ClientFilePath))),
                         qPrintable(error));
                QVERIFY(error.contains(QString::fromStdString(s.recoveryFile())));
                QCOMPARE(s.prompts.shown[1].buttons, QMessageBox::Retry | QMessageBox::Cancel);
            }
            if (c.fileKept) {
                // A kept recovery file holds a complete test, with every chosen answer.
                const InterruptedTest kept = s.kept();
                QVERIFY(kept.complete());
                QCOMPARE(kept.itemAnswer, chosenAnswers());
            }
            if (!c.stored)
                QCOMPARE(s.clientFile(), std::string());
        }
    }
};

QVOJ_SCREEN_TEST(PresentQATest)
#include "PresentQATest.moc"
