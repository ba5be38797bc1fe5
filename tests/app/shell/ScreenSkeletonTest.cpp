// The pieces every screen is built from: the modal screen's ways out and what they tell the
// sequence, its return from a screen it opened, the client list's slots, and the one path from
// a failure to its message.
#include "app/shell/ClientListFrame.h"
#include "app/shell/ModalScreen.h"
#include "app/shell/ReportFailure.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/ScoringError.h"
#include "core/shell/ProgramState.h"
#include "core/testing/QuestionBank.h"
#include "support/ModalDriver.h"
#include "support/ScreenTestMain.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedPrompts.h"

#include <QListWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// A screen with a default choice "Go On" and a cancel choice "Stop".
class TwoChoiceScreen : public ModalScreen {
public:
    // Counts the calls to activated(), so a test can see whether returning from an opened screen
    // activated this one again.
    int activations = 0;

    explicit TwoChoiceScreen(ProgramState& state)
        : ModalScreen(&state, QStringLiteral("frmTwoChoice"), QStringLiteral("Two Choices")) {
        auto* layout = new QVBoxLayout(frame());
        for (const char* caption : {"Go On", "Stop"})
            layout->addWidget(choices().add(QString::fromLatin1(caption), QStringLiteral("help")));
        // The chosen index decides the flag: "Go On" at index 0 finishes with true, and "Stop"
        // with false. The cases below expect Proceed from Enter and Cancel from Esc.
        connect(&choices(), &MenuChoices::chosen, this, [this](int i) { finish(i == 0); });
        setDefaultChoice(0);
        setCancelChoice(1);
        // The cases below send the abort key as Shift+Alt+F10 and expect StepEnd::Abort.
        setAbortKey();
        body().fitFrame();
    }

protected:
    void activated() override {
        ModalScreen::activated();
        ++activations;
    }
};

} // namespace

class ScreenSkeletonTest : public QObject {
    Q_OBJECT

private slots:
    void everyWayOutTellsTheSequenceWhetherToGoOn() {
        // Each way out is paired with the StepEnd that run() must report for it.
        struct Case {
            const char* name;
            std::function<void(QWidget*)> leave;
            StepEnd end;
        } cases[] = {
            {"Enter: the default choice", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
             StepEnd::Proceed},
            {"Esc: the cancel choice", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
             StepEnd::Cancel},
            {"the window closed", [](QWidget* w) { w->close(); }, StepEnd::Cancel},
            {"the abort key",
             [](QWidget* w) {
                 // The key combination goes to the focused child, not to the window itself.
                 QTest::keyClick(w->focusWidget(), Qt::Key_F10,
                                 Qt::ShiftModifier | Qt::AltModifier);
             },
             StepEnd::Abort},
        };
        // A fresh state, screen and driver for each case, so no case sees what an earlier one left
        // behind.
        for (const Case& c : cases) {
            ProgramState state;
            TwoChoiceScreen screen(state);
            ModalDriver driver;
            driver.then([&](QWidget* w) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Two Choices"));
                QVERIFY(w->findChild<QFrame*>(QStringLiteral("frTwoChoice")));
                QVERIFY(w->findChild<MsgPanel*>(QStringLiteral("MsgPanel")));
                // This runs inside the modal loop of run() below, once the window is up.
                c.leave(w);
            });
            const ScreenOutcome outcome = screen.run();
            QVERIFY2(outcome.end == c.end, c.name);
            // No way out of this screen stores anything.
            QVERIFY(!outcome.stored);
        }
    }

    void returningFromAnOpenedScreenActivatesItAgain() {
        ProgramState state;
        ScriptedPrompts prompts;
        Screens screens(prompts);
        bool opened = false;
        // The registered screen records whether openScreen passed it a parent widget.
        screens.registerScreen(ScreenId::About, [&](QWidget* parent, ClientSession*) {
            opened = parent != nullptr;
            return ScreenOutcome{StepEnd::Proceed};
        });
        TwoChoiceScreen screen(state);
        ModalDriver driver;
        driver.then([&](QWidget*) {
            // Activation may come after the window shows, so the test waits for it instead of
            // reading the count at once.
            QTRY_VERIFY(screen.activations >= 1);
            const int before = screen.activations;
            // Focus is moved off the default choice, so the colour check afterwards shows that the
            // restored highlight follows the focus.
            screen.choices().button(1)->setFocus();
            QVERIFY(screen.openScreen(screens, ScreenId::About).proceeded());
            QCOMPARE(screen.activations, before + 1);
            // The choice that had the focus is lit again, and only it.
            QCOMPARE(screen.choices().panel(1)->colour(), kCyan);
            QCOMPARE(screen.choices().panel(0)->colour(), kBlue);
            // Ends the modal loop, so run() returns and the opened flag can be checked.
            screen.finish(false);
        });
        screen.run();
        QVERIFY(opened);
    }

    void theClientListKeepsEachLinesSlot() {
        ProgramState state;
        // Slots count from 1, so names[0] is never used.
        const char* names[] = {"", "12-3 Smith", "Ann-Marie 7", "5"};
        state.ClientCount = 3;
        for (int slot = 1; slot <= 3; ++slot)
            state.ClientRecords[std::size_t(slot)].set(Field::Name, names[slot]);
        QWidget parent;
        ClientListFrame frame(&parent, nullptr, QStringLiteral("help"));
        frame.fill(state);
        QCOMPARE(frame.list()->count(), 3);
        // With no current row, selectedSlot gives 0.
        QCOMPARE(frame.selectedSlot(), 0);
        for (int row = 0; row < 3; ++row) {
            frame.list()->setCurrentRow(row);
            // Row r maps to slot r + 1. For example, row 2 is slot 3.
            QCOMPARE(frame.selectedSlot(), row + 1);
        }
        frame.setMultiSelect(true);
        frame.list()->item(0)->setSelected(true);
        // Row 2 stays selected from the loop above, and row 0 is added. Rows {0, 2} give slots {1,
        // 3}.
        QCOMPARE(frame.selectedSlots(), (QList<int>{1, 3}));
    }

    void failuresReachTheUserWithTheirOwnTextAndIcon() {
        struct Case {
            std::function<void()> raise;
            Prompts::Icon icon;
            QString text;
        } cases[] = {
            {[] { throw failedFileOperation("Cannot write", "/d/DATA401.QVJ", ENOSPC); },
             Prompts::Icon::Critical,
             QStringLiteral("Error 28:Cannot write /d/DATA401.QVJ: No space left on device")},
            {[] { throw ClientFileRefused("The client file is full."); }, Prompts::Icon::Warning,
             QStringLiteral("The client file is full.")},
            {[] { throw ScoringError("QVOJB.TXT: ends early"); }, Prompts::Icon::Critical,
             QStringLiteral("QVOJB.TXT: ends early")},
            {[] { throw QuestionBankError("QVOJ.mdb: no table \"English\""); },
             Prompts::Icon::Critical, QStringLiteral("QVOJ.mdb: no table \"English\"")},
        };
        for (const Case& c : cases) {
            ScriptedPrompts prompts;
            try {
                c.raise();
            } catch (const std::exception& e) {
                // reportFailure takes any std::exception and picks the icon and text from the kind
                // of failure.
                reportFailure(prompts, e);
            }
            QCOMPARE(prompts.shown.size(), 1);
            QCOMPARE(prompts.shown[0].icon, c.icon);
            QCOMPARE(prompts.shown[0].text, c.text);
            // Every message carries the program's title, whatever the failure.
            QCOMPARE(prompts.shown[0].title, kProgramTitle);
        }
    }
};

QVOJ_SCREEN_TEST(ScreenSkeletonTest)
#include "ScreenSkeletonTest.moc"
