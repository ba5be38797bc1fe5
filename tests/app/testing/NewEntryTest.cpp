// The answer-sheet screen, path by path: the four grids as the bank gives them, with their
// legends and what a screen reader reads; digits stored and the cursor moving across the grids
// (the refused digits, the wrap from item 97 to 98, item 149, the arrows); a new client saved
// or cancelled; a client on file shown and saved in place; a failed save; a bank that would put
// answers under the wrong items.
#include "app/testing/AnswerGrid.h"
#include "app/testing/frmNewEntry.h"
#include "core/testing/QuestionBankBuilder.h"
#include "support/Accessibility.h"
#include "support/KeyingFixture.h"
#include "support/Presses.h"
#include "support/ScreenTestMain.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <cerrno>

using namespace qvoj;
using namespace qvoj::test;

namespace {

AnswerGrid* grid(QWidget* screen, int g) {
    return screen->findChild<AnswerGrid*>(QStringLiteral("grdResponses%1").arg(g));
}
QPushButton* choice(QWidget* screen, int i) {
    return screen->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
}
QString helpLine(QWidget* screen) {
    return screen->findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

// How a row looks: each answer cell as "X" or "." for its text, then its background as "g"
// (green), "c" (cyan) or "w" (white). Item 12 answered 2 and not current: ".X|wg".
QString looks(AnswerGrid* g, int row) {
    QString text, background;
    for (int k = 1; k < g->columnCount(); ++k) {
        QTableWidgetItem* cell = g->item(row - 1, k);
        text += cell->text().isEmpty() ? QStringLiteral(".") : cell->text();
        const QColor c = cell->background().color();
        background += c == QColor(0, 255, 0)     ? "g"
                      : c == QColor(0, 255, 255) ? "c"
                      : c == Qt::white           ? "w"
                                                 : "?";
    }
    return text + QLatin1Char('|') + background;
}

// What a screen reader reads for the grid that has the focus: its current cell.
QString readCurrentCell() {
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(focused());
    QAccessibleInterface* cell = grid ? grid->focusChild() : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}

} // namespace

class NewEntryTest : public QObject {
    Q_OBJECT

private slots:
    void theGridsAreLaidOutAsTheBankGivesThem() {
        KeyingFixture k(false);
        k.open<frmNewEntry>([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Edit Client Responses"));
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblClientName"))->text().trimmed(),
                     QStringLiteral("Bob"));
            const int rows[] = {97, 33, 10, 9};
            const QStringList legends = {
                "0=No answer, 1=True, 2=False, Tab=Next grid",
                "0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, Tab=Next grid",
                "0=No answer, 1=Yes, 2=No, Tab=Next grid",
                "0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid"};
            int firstItem = 1;
            for (int g = 0; g < 4; ++g) {
                AnswerGrid* gr = grid(w, g);
                QCOMPARE(gr->rowCount(), rows[g]);
                QCOMPARE(gr->item(0, 0)->text(), QStringLiteral("%1.").arg(firstItem));
                firstItem += rows[g];
                QStringList headings;
                for (int c = 0; c < gr->columnCount(); ++c)
                    headings << gr->horizontalHeaderItem(c)->text();
                QCOMPARE(headings.join(','), g == 0 || g == 2 ? "Num,1,2" : "Num,1,2,3,4");
                // The label sits right above its grid, as wide as it; the grids side by side.
                auto* label = w->findChild<QLabel*>(QStringLiteral("lblSection%1").arg(g));
                QCOMPARE(label->text(), QStringLiteral("Section %1").arg(g + 1));
                QCOMPARE(label->width(), gr->width());
                QCOMPARE(label->x(), gr->x());
                QVERIFY(label->geometry().bottom() < gr->y());
                QCOMPARE(gr->y(), grid(w, 0)->y());
                if (g > 0)
                    QVERIFY(gr->x() > grid(w, g - 1)->geometry().right());
                // Tab goes from grid to grid; each shows its legend.
                QCOMPARE(focused(), static_cast<QWidget*>(gr));
                QCOMPARE(helpLine(w), legends[g]);
                press(Qt::Key_Tab);
            }
            QCOMPARE(focused(), choice(w, 0));
            QCOMPARE(helpLine(w),
                     QStringLiteral("SAVE data, close this window and return to Main Menu"));
            press(Qt::Key_Tab);
            QCOMPARE(helpLine(w),
                     QStringLiteral("DISCARD data, close this window and return to Main Menu"));

            const QStringList problems = accessibilityProblems(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            choice(w, 1)->click();
        });
        QCOMPARE(k.driver.pending(), 0);
    }

    // One press of "1" held: the first row is answered, the rows the repeats would pass are not.
    void aHeldDigitAnswersOneRow() {
        KeyingFixture k(true);
        k.open<frmNewEntry>([&](QWidget* w) {
            holdKey(Qt::Key_1, QStringLiteral("1"), 4);
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 2: no answer"));
            QCOMPARE(looks(grid(w, 0), 1), QStringLiteral("X.|gw"));
            QCOMPARE(looks(grid(w, 0), 3), QStringLiteral("..|ww"));
            QCOMPARE(k.prompts.beeps, 0);
            choice(w, 1)->click();
        });
        QCOMPARE(k.driver.pending(), 0);
    }

    void digitsAreStoredAndTheCursorMovesAcrossTheGrids() {
        KeyingFixture k(true);
        k.open<frmNewEntry>([&](QWidget* w) {
            AnswerGrid* tf = grid(w, 0);
            QCOMPARE(looks(tf, 1), QStringLiteral("..|cc")); // a new client: nothing answered
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 1: no answer"));
            type(QStringLiteral("3")); // no third answer in a True/False grid
            QCOMPARE(k.prompts.beeps, 1);
            QCOMPARE(looks(tf, 1), QStringLiteral("..|cc"));
            type(QStringLiteral("2"));
            QCOMPARE(looks(tf, 1), QStringLiteral(".X|wg"));
            QCOMPARE(looks(tf, 2), QStringLiteral("..|cc"));
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 2: no answer"));
            press(Qt::Key_Up);
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 1: False"));
            QCOMPARE(looks(tf, 1), QStringLiteral(".X|cc")); // the X plain on the cyan row
            type(QStringLiteral("0"));                       // the answer taken away
            QCOMPARE(looks(tf, 1), QStringLiteral("..|ww"));
            press(Qt::Key_Left);
            press(Qt::Key_Right);
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 2: no answer"));

            for (int item = 2; item < 97; ++item)
                press(Qt::Key_Down);
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 97: no answer"));
            type(QStringLiteral("1")); // item 97: on to item 98, in the next grid
            QCOMPARE(focused(), static_cast<QWidget*>(grid(w, 1)));
            QCOMPARE(looks(tf, 97), QStringLiteral("X.|gw"));
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 98: no answer"));
            QCOMPARE(helpLine(w), QString::fromLatin1(formatText(AnswerType::Frequency4).legend));
            type(QStringLiteral("4"));
            QCOMPARE(looks(grid(w, 1), 1), QStringLiteral("...X|wwwg"));
            press(Qt::Key_Up);
            press(Qt::Key_Up); // from item 98 back to item 97
            QCOMPARE(focused(), static_cast<QWidget*>(tf));
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 97: True"));

            // Each grid keeps its row: Tab on to the next grid and back.
            press(Qt::Key_Tab);
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 98: Very Often"));
            press(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 97: True"));

            // The last grid: item 149 keeps the cursor and beeps, and so does Down there.
            grid(w, 3)->setFocus();
            for (int item = 141; item < 149; ++item)
                press(Qt::Key_Down);
            const int beeps = k.prompts.beeps;
            type(QStringLiteral("4"));
            QCOMPARE(k.prompts.beeps, beeps + 1);
            QCOMPARE(looks(grid(w, 3), 9), QStringLiteral("...X|cccc"));
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 149: 4"));
            press(Qt::Key_Down);
            QCOMPARE(k.prompts.beeps, beeps + 2);
            type(QStringLiteral("5"));
            QCOMPARE(k.prompts.beeps, beeps + 3);

            // Up at item 1 beeps; a click picks a row.
            tf->setFocus();
            const QRect row5 = tf->visualItemRect(tf->item(4, 1));
            QTest::mouseClick(tf->viewport(), Qt::LeftButton, {}, row5.center());
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 5: no answer"));
            for (int i = 0; i < 4; ++i)
                press(Qt::Key_Up);
            press(Qt::Key_Up);
            QCOMPARE(k.prompts.beeps, beeps + 4);
            QCOMPARE(readCurrentCell(), QStringLiteral("Item 1: no answer"));
            choice(w, 1)->click();
        });
        QCOMPARE(k.driver.pending(), 0);
        QVERIFY(k.prompts.shown.isEmpty());
    }

    void aNewClientIsSavedOrGivenUp() {
        struct Case {
            const char* what;
            std::function<void(QWidget*)> leave;
            bool saved;
        };
        const Case cases[] = {
            {"Save",
             [](QWidget*) {
                 press(Qt::Key_Tab);
                 press(Qt::Key_Return);
             },
             true},
            {"Cancel",
             [](QWidget*) {
                 press(Qt::Key_Tab);
                 press(Qt::Key_Tab);
                 press(Qt::Key_Return);
             },
             false},
            {"the window closed", [](QWidget* w) { w->close(); }, false},
        };
        const std::string keyed = everyCode();
        for (const Case& c : cases) {
            KeyingFixture k(true);
            const std::string before = k.data.file();
            const ClientRecord entered = k.data.state.current();
            k.open<frmNewEntry>([&](QWidget* w) {
                type(QString::fromStdString(keyed)); // all 149, the wraps included
                QCOMPARE(focused(), static_cast<QWidget*>(grid(w, 3)));
                c.leave(w);
            });
            QCOMPARE(k.driver.pending(), 0);
            k.endClient();
            QCOMPARE(k.outcome.proceeded(), c.saved);
            QCOMPARE(k.outcome.stored, c.saved);
            if (c.saved) {
                ClientRecord expected = entered;
                expected.set(Field::Answers, keyed);
                QCOMPARE(k.data.state.ClientCount, 3);
                QCOMPARE(k.data.onFile(3), expected);
            } else {
                QCOMPARE(k.data.file(), before);
                QCOMPARE(k.data.state.ClientCount, 2);
                QCOMPARE(k.data.state.CurrentClient, 1);
                QCOMPARE(k.data.state.ClientRecords[3], ClientRecord()); // no trace
            }
        }
    }

    void aClientOnFileShowsItsAnswersAndIsSavedInPlace() {
        for (bool save : {true, false}) {
            KeyingFixture k(false);
            const std::string before = k.data.file();
            k.open<frmNewEntry>([&](QWidget* w) {
                // Client 2's stored codes, as "X" marks (item 1: code 1, item 2: code 2, item 3:
                // none).
                QCOMPARE(looks(grid(w, 0), 1), QStringLiteral("X.|cc"));
                QCOMPARE(looks(grid(w, 0), 2), QStringLiteral(".X|wg"));
                QCOMPARE(looks(grid(w, 0), 3), QStringLiteral("..|ww"));
                QCOMPARE(looks(grid(w, 1), 2), QStringLiteral("...X|wwwg")); // item 99: code 4
                type(QStringLiteral("2"));
                choice(w, save ? 0 : 1)->setFocus();
                press(Qt::Key_Return);
            });
            if (save) {
                std::string answers = everyCode();
                answers[0] = '2';
                QCOMPARE(k.data.onFile(2).get(Field::Answers), answers);
                QCOMPARE(k.data.file().substr(0, 233), before.substr(0, 233));
                QCOMPARE(k.data.file().size(), before.size());
            } else {
                QCOMPARE(k.data.file(), before);
                QCOMPARE(k.data.state.ClientRecords[2], k.data.onFile(2));
            }
        }
    }

    void aFailedSaveKeepsTheKeyedAnswersForAnotherTry() {
        KeyingFixture k(true);
        const std::string before = k.data.file();
        k.data.fs.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
        k.open<frmNewEntry>([&](QWidget* w) {
            type(QStringLiteral("21"));
            choice(w, 0)->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(k.prompts.shown.size(), 1);
            QVERIFY(k.prompts.shown[0].text.contains(QStringLiteral("DATA401.QVJ")));
            QVERIFY(w->isVisible());
            QVERIFY(choice(w, 0)->isEnabled() && choice(w, 1)->isEnabled());
            QCOMPARE(looks(grid(w, 0), 2), QStringLiteral("X.|gw"));
            QCOMPARE(k.data.file(), before);
            QCOMPARE(k.data.state.ClientCount, 2);
            press(Qt::Key_Return); // Save again
        });
        QCOMPARE(k.data.state.ClientCount, 3);
        QCOMPARE(k.data.onFile(3).get(Field::Answers).substr(0, 3), std::string("210"));
    }

    void aBankThatWouldMisplaceAnswersIsRefusedBeforeAnythingIsKeyed() {
        KeyingFixture k(true);
        // The small bank of the tests: six items, one of each answer format.
        BuildQuestionBank({QVOJ_FIXTURE_DIR "/questions/English.tsv"}, k.data.state.QuestionDbPath);
        const std::string before = k.data.file();
        k.outcome = frmNewEntry::open(k.services, *k.client, nullptr);
        k.endClient();
        QCOMPARE(k.driver.handled(), 0); // no screen
        QCOMPARE(k.prompts.shown.size(), 1);
        QVERIFY(
            k.prompts.shown[0].text.contains(QString::fromStdString(k.data.state.QuestionDbPath)));
        QVERIFY(k.prompts.shown[0].text.contains(QStringLiteral("has 6 rows")));
        QCOMPARE(k.data.file(), before);
        QCOMPARE(k.data.state.CurrentClient, 1);
        QCOMPARE(k.data.state.ClientRecords[3], ClientRecord());
        QVERIFY(!k.outcome.proceeded());
    }
};

QVOJ_SCREEN_TEST(NewEntryTest)
#include "NewEntryTest.moc"
