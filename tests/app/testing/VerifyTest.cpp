// Data verification, path by path: a second keying without a difference, one slip caught and
// corrected, Backspace and the digits each item takes, Cancel, and a final write that fails.
// (No verification without a client on file: SupervisorOptionsTest.)
#include "app/testing/frmVerify.h"
#include "support/Accessibility.h"
#include "support/KeyingFixture.h"
#include "support/Presses.h"
#include "support/ScreenTestMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// Returns a label's text when a label has the name, otherwise a line edit's, so the name must
// belong to one of the two.
QString text(QWidget* w, const char* name) {
    if (auto* label = w->findChild<QLabel*>(QString::fromLatin1(name)))
        return label->text();
    return w->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}
// Frame1 holds the previous question; its visibility tells whether a previous item is shown, which
// it is not at item 1.
bool previousShown(QWidget* w) {
    return w->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isVisible();
}
QWidget* cancelButton(QWidget* w) {
    return w->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
}

} // namespace

// Each test opens the verification screen over a fixture whose client 2 already has answers on
// file, then keys a second copy with type(). everyCode() is that stored string, one character per
// item.
class VerifyTest : public QObject {
    Q_OBJECT

private slots:
    void theSameAnswersNeedNoCorrection() {
        KeyingFixture k(false);
        // A snapshot of the data file, to show that a verification without differences leaves its
        // bytes the same.
        const std::string before = k.data.file();
        k.open<frmVerify>([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Test Data Input Verification"));
            QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("frAll"))->title(),
                     QStringLiteral("Data Verification"));
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #1"));
            QVERIFY(!previousShown(w));
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text(),
                     QStringLiteral("Enter response data from answer sheet. Press Backspace "
                                    "for previous question."));
            const QStringList problems = accessibilityProblems(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            w->findChild<QLineEdit*>(QStringLiteral("txtCurQuestion"))->setFocus();
            // Keying the stored string exactly finishes the pass with no correction round.
            type(QString::fromStdString(everyCode()));
        });
        QCOMPARE(k.driver.pending(), 0);
        QCOMPARE(k.prompts.shown.size(), 1);
        QCOMPARE(k.prompts.shown[0].title, QStringLiteral("Data Verification."));
        QCOMPARE(k.prompts.shown[0].text,
                 QStringLiteral("Data Verification complete. No corrections needed."));
        QCOMPARE(k.prompts.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(k.data.file(), before); // written, unchanged
        QCOMPARE(k.prompts.beeps, 0);
    }

    void aSlipIsCaughtAndTheCorrectionStored() {
        KeyingFixture k(false);
        std::string slipped = everyCode();
        // Index 97 is item 98, because items count from 1 and the string from 0.
        slipped[97] = '1'; // item 98 holds 3
        k.open<frmVerify>([&](QWidget* w) {
            type(QString::fromStdString(slipped));
            // The correction pass: item 98 only.
            QCOMPARE(k.prompts.shown.size(), 1);
            QCOMPARE(k.prompts.shown[0].title, QStringLiteral("Data Corrections"));
            QCOMPARE(k.prompts.shown[0].text,
                     QStringLiteral("Data Correction needed. Please correct the following "
                                    "questions."));
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #98"));
            QVERIFY(!previousShown(w));
            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtCurQuestion"))->accessibleName(),
                     QStringLiteral("Question #98"));
            type(QStringLiteral("4")); // neither keying: this one is stored
        });
        QCOMPARE(k.prompts.shown.size(), 2);
        QCOMPARE(k.prompts.shown[1].title, QStringLiteral("Data Verification"));
        QCOMPARE(k.prompts.shown[1].text, QStringLiteral("Data Verification complete."));
        std::string expected = everyCode();
        expected[97] = '4';
        // The stored answer is the third keying, so index 97 becomes '4' in both the data file and
        // the in-memory record.
        QCOMPARE(k.data.onFile(2).get(Field::Answers), expected);
        QCOMPARE(k.data.state.ClientRecords[2].get(Field::Answers), expected);
    }

    void backspaceAndTheDigitsEachItemTakes() {
        KeyingFixture k(false);
        const std::string before = k.data.file();
        k.open<frmVerify>([&](QWidget* w) {
            // Backspace on item 1 has nowhere to go and beeps, and so does 3, which is outside
            // item 1's range: two beeps.
            press(Qt::Key_Backspace);  // the first item
            type(QStringLiteral("3")); // item 1 takes 0 to 2
            QCOMPARE(k.prompts.beeps, 2);
            // '1' and '2' key items 1 and 2, leaving item 3 current with item 2's answer shown as
            // the previous one.
            type(QStringLiteral("12"));
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #3"));
            QCOMPARE(text(w, "lblPrevQuestion"), QStringLiteral("Question #2"));
            QCOMPARE(text(w, "txtPrevQuestion"), QStringLiteral("2"));
            QCOMPARE(text(w, "txtCurQuestion"), QString()); // never more than the key typed
            press(Qt::Key_Backspace);
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #2"));
            QCOMPARE(text(w, "lblPrevQuestion"), QStringLiteral("Question #1"));
            QCOMPARE(text(w, "txtPrevQuestion"), QStringLiteral("1"));
            // The box of the previous answer is named by its label, as the current one is.
            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtPrevQuestion"))->accessibleName(),
                     QStringLiteral("Question #1"));
            // Back at item 1, the previous frame hides again, and neither Backspace beeped.
            press(Qt::Key_Backspace);
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #1"));
            QVERIFY(!previousShown(w));
            QCOMPARE(k.prompts.beeps, 2);

            // Item 98 takes 4; no item takes 5.
            type(QString::fromStdString(everyCode().substr(0, 97)));
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #98"));
            // Both '5' and 'x' beep, taking the count from 2 to 4, and neither moves on.
            type(QStringLiteral("5x"));
            QCOMPARE(k.prompts.beeps, 4);
            type(QStringLiteral("4"));
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #99"));

            // Cancel: nothing is stored.
            press(Qt::Key_Tab);
            QCOMPARE(focused(), cancelButton(w));
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text(),
                     QStringLiteral("Press Enter to Cancel Data Verification and return to Main "
                                    "Menu"));
            press(Qt::Key_Return);
        });
        // Cancel stores nothing: no prompt, the file and the record are unchanged, and the outcome
        // neither proceeds nor reports a store.
        QCOMPARE(k.driver.pending(), 0);
        QVERIFY(k.prompts.shown.isEmpty());
        QCOMPARE(k.data.file(), before);
        QCOMPARE(k.data.state.ClientRecords[2], k.data.onFile(2));
        QVERIFY(!k.outcome.proceeded());
        QVERIFY(!k.outcome.stored);
    }

    // One press of "1" held: the key's repeats key nothing more, and say nothing.
    void aHeldDigitKeysOneItem() {
        KeyingFixture k(false);
        k.open<frmVerify>([&](QWidget* w) {
            holdKey(Qt::Key_1, QStringLiteral("1"), 4);
            QCOMPARE(text(w, "lblCurQuestion"), QStringLiteral("Question #2"));
            QCOMPARE(text(w, "txtPrevQuestion"), QStringLiteral("1"));
            QCOMPARE(k.prompts.beeps, 0);
            w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        QCOMPARE(k.driver.pending(), 0);
    }

    void aFailedFinalWriteIsOfferedAgain() {
        // Both answers to the retry question are tried, each on a fresh fixture.
        for (bool retry : {true, false}) {
            KeyingFixture k(false);
            const std::string before = k.data.file();
            // The first write fails with ENOSPC; in the retry case the next write then succeeds.
            k.data.fs.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
            // Answers in order: Ok to the correction notice, Ok to the failed-save message, then
            // Yes or No to the offer to save again.
            k.prompts.answer(
                {QMessageBox::Ok, QMessageBox::Ok, retry ? QMessageBox::Yes : QMessageBox::No});
            std::string slipped = everyCode();
            // Item 1 keyed as 0 differs from the stored answer, forcing a correction round for
            // item 1 only.
            slipped[0] = '0';
            k.open<frmVerify>([&](QWidget*) {
                type(QString::fromStdString(slipped));
                type(QStringLiteral("2")); // item 1 corrected
            });
            const QStringList texts = k.prompts.texts();
            QVERIFY(texts.size() >= 3);
            // The second prompt names the file that failed to save, and the third offers the
            // retry.
            QVERIFY(texts[1].contains(QStringLiteral("DATA401.QVJ")));
            QVERIFY(texts[2].contains(QStringLiteral("Try to save them again?")));
            std::string expected = everyCode();
            expected[0] = '2';
            if (retry) {
                QCOMPARE(texts.last(), QStringLiteral("Data Verification complete."));
                QCOMPARE(k.data.onFile(2).get(Field::Answers), expected);
            } else {
                // Declining leaves the file as it was and the in-memory record matching it, so the
                // correction is lost.
                QCOMPARE(texts.size(), 3); // never "complete"
                QCOMPARE(k.data.file(), before);
                QCOMPARE(k.data.state.ClientRecords[2], k.data.onFile(2));
            }
        }
    }
};

QVOJ_SCREEN_TEST(VerifyTest)
#include "VerifyTest.moc"
