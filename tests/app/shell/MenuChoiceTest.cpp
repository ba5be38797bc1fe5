// The shared screen conventions: highlight panels, help line, key rules on a menu choice,
// default and cancel choices, entry-field captions and the cursor routines.
#include "app/shell/Module1.h"
#include "support/ScreenTestMain.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace qvoj;

namespace {

// A screen with three choices and an entry field after them in the tab order.
struct Screen {
    // Parent of every widget created below, so all of them are destroyed along with the Screen.
    QDialog window;
    MsgPanel* help;
    MenuChoices* choices;
    QLabel* caption;
    QLineEdit* field;

    // add returns the choice's widget, which goes straight into the layout; the third choice is
    // given no help text.
    Screen() {
        window.setObjectName(QStringLiteral("frmTest"));
        help = new MsgPanel(&window);
        choices = new MenuChoices(&window, help);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(choices->add(QStringLiteral("First"), QStringLiteral("Help one.")));
        layout->addWidget(choices->add(QStringLiteral("Second"), QStringLiteral("Help two.")));
        layout->addWidget(choices->add(QStringLiteral("Third"))); // no help text of its own
        caption = new QLabel(QStringLiteral("Name"), &window);
        caption->setObjectName(QStringLiteral("lblInfo0"));
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("txtName"));
        layout->addWidget(caption);
        layout->addWidget(field);
        layout->addWidget(help);
        // Puts the entry field right after the last choice, which the test of Down on the last
        // choice relies on.
        QWidget::setTabOrder(choices->button(2), field);
        // Ties the caption's boldness and the help text to the field's focus.
        bindEntryField(field, caption, help, QStringLiteral("Enter the name."));
        // Panels light only while their window is active, so the constructor waits for activation;
        // its result is not checked.
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }

    // Number of cyan panels; the tests expect 1 while a choice has the focus and 0 otherwise.
    int cyanPanels() const {
        int n = 0;
        for (int i = 0; i < choices->count(); ++i)
            n += choices->panel(i)->colour() == kCyan;
        return n;
    }
    // Index of the button that has the focus, or -1; this is worked out apart from
    // MenuChoices::focusedChoice so that the two can be compared.
    int focusedChoice() const {
        for (int i = 0; i < choices->count(); ++i)
            if (choices->button(i)->hasFocus())
                return i;
        return -1;
    }
};

} // namespace

class MenuChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void focusedChoiceIsTheOnlyLitOne() {
        Screen s;
        s.choices->button(1)->setFocus();
        QCOMPARE(s.choices->panel(1)->colour(), kCyan);
        QVERIFY(s.choices->button(1)->font().bold());
        QCOMPARE(s.choices->panel(0)->colour(), kBlue);
        QCOMPARE(s.help->text(), QStringLiteral("Help two."));
        QCOMPARE(s.choices->focusedChoice(), 1);

        // A choice without a help text leaves the line as it was.
        s.choices->button(2)->setFocus();
        QCOMPARE(s.help->text(), QStringLiteral("Help two."));
        QCOMPARE(s.cyanPanels(), 1);
        QVERIFY(!s.choices->button(1)->font().bold());

        // Away to another window and back, with the screen's activation reset in between.
        QWidget other;
        other.show();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        // While another window is active, no panel is lit.
        QCOMPARE(s.cyanPanels(), 0);
        s.choices->reset();
        s.window.activateWindow();
        QApplication::setActiveWindow(&s.window);
        // After reset and reactivation, the choice that still holds the focus (2) is lit again;
        // QTRY is used because activation arrives through events.
        QTRY_COMPARE(s.cyanPanels(), 1);
        QCOMPARE(s.choices->panel(2)->colour(), kCyan);
    }

    // Every row starts on choice 1. Enter, keypad Enter and space choose it once; Down, Right and
    // Tab move to 2; Up, Left and Shift+Tab move to 0; other keys do nothing and the focus stays.
    void keysOnAFocusedChoice_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("focusAfter");
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << 0 << 1;
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << 0 << 1;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << 0 << 1;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 0 << 1;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 1 << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 1;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << 1 << 1;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 0 << 2;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << 0 << 2;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 0 << 2;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 0 << 0;
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 0 << 0;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0 << 0;
    }
    void keysOnAFocusedChoice() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QFETCH(int, focusAfter);
        Screen s;
        QSignalSpy chosen(s.choices, &MenuChoices::chosen);
        s.choices->button(1)->setFocus();
        QTest::keyClick(s.choices->button(1), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(chosen.size(), clicks);
        if (clicks)
            QCOMPARE(chosen.first().first().toInt(), 1);
        QCOMPARE(s.focusedChoice(), focusAfter);
        QCOMPARE(s.cyanPanels(), 1);
    }

    // With the tab order set in Screen, Down on the last choice moves into the field, and no panel
    // stays lit.
    void downOnTheLastChoiceGoesOnToTheNextControl() {
        Screen s;
        s.choices->button(2)->setFocus();
        QTest::keyClick(s.choices->button(2), Qt::Key_Down);
        QVERIFY(s.field->hasFocus());
        QCOMPARE(s.cyanPanels(), 0);
    }

    void defaultAndCancelChoices() {
        Screen s;
        setDefaultChoice(&s.window, s.choices->button(0));
        setCancelChoice(&s.window, s.choices->button(2));
        QSignalSpy chosen(s.choices, &MenuChoices::chosen);
        // Returns the first index emitted, or -1, and clears the rest so each step is checked on
        // its own.
        auto taken = [&] {
            const int index = chosen.isEmpty() ? -1 : chosen.takeFirst().first().toInt();
            chosen.clear();
            return index;
        };

        s.field->setFocus();
        QTest::keyClick(s.field, Qt::Key_Return);
        QCOMPARE(taken(), 0);
        QTest::keyClick(s.field, Qt::Key_Escape);
        QCOMPARE(taken(), 2);

        // Enter on another choice is that choice's; Esc on a choice is still the cancel's.
        s.choices->button(1)->setFocus();
        QTest::keyClick(s.choices->button(1), Qt::Key_Return);
        QCOMPARE(taken(), 1);
        QTest::keyClick(s.choices->button(1), Qt::Key_Escape);
        QCOMPARE(taken(), 2);

        // A disabled default choice is not taken.
        s.choices->button(0)->setEnabled(false);
        s.field->setFocus();
        QTest::keyClick(s.field, Qt::Key_Return);
        QCOMPARE(taken(), -1);
    }

    // Focusing the field selects all of its old text, so the typing replaces it with "new"; the
    // caption turns bold and the field's help text is shown.
    void entryFieldCaptionAndSelection() {
        Screen s;
        s.help->setText(QStringLiteral("before"));
        s.field->setText(QStringLiteral("old value"));
        s.field->setFocus();
        QCOMPARE(s.field->selectedText(), QStringLiteral("old value"));
        QVERIFY(s.caption->font().bold());
        QCOMPARE(s.help->text(), QStringLiteral("Enter the name."));
        QTest::keyClicks(s.field, QStringLiteral("new"));
        QCOMPARE(s.field->text(), QStringLiteral("new"));

        s.choices->button(0)->setFocus();
        QVERIFY(!s.caption->font().bold());

        setBold(s.caption, true);
        // A count larger than the number of labels on the screen must still clear the bold
        // caption.
        ClearInfoLabels(&s.window, 3); // more labels than the screen has is fine
        QVERIFY(!s.caption->font().bold());

        SelectAllText(); // on a button: nothing to select, and no complaint
    }

    // HighlightMenuChoice lights and bolds panel 2, leaving exactly one panel lit, and
    // ResetMenuChoices clears both again.
    void namedRoutinesWorkOnAnyScreen() {
        Screen s;
        HighlightMenuChoice(&s.window, 2, 2);
        QCOMPARE(s.choices->panel(2)->colour(), kCyan);
        QVERIFY(s.choices->button(2)->font().bold());
        QCOMPARE(s.cyanPanels(), 1);
        ResetMenuChoices(&s.window, 2);
        QCOMPARE(s.cyanPanels(), 0);
        QVERIFY(!s.choices->button(2)->font().bold());
    }

    // Two WaitCursor calls followed by a single NormalCursor must leave no override cursor at all.
    void oneNormalCursorUndoesAnyNumberOfWaitCursors() {
        WaitCursor();
        WaitCursor();
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        NormalCursor();
        QVERIFY(!QApplication::overrideCursor());
    }
};

QVOJ_SCREEN_TEST(MenuChoiceTest)
#include "MenuChoiceTest.moc"
