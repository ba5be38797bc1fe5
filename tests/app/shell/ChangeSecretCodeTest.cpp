// The main menu's Options, "Change Secret Code...", from the keyboard: the current code first
// (a wrong one asked again, a cancel changing nothing), then the new one twice, not shown; two
// entries that differ change nothing; the code set is the one the program asks for from then on.
#include "app/shell/Module1.h"
#include "core/shell/SecretCode.h"
#include "support/Accessibility.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

using namespace qvoj;
using namespace qvoj::test;

namespace {

const QString kEsc = QStringLiteral("<Esc>");

// Options, "Change Secret Code..." with the keyboard: Alt+O opens the menu, S takes the item.
void chooseChangeSecretCode(Program& p) {
    p.menu->activateWindow();
    QApplication::setActiveWindow(p.menu.get());
    QTest::keyClick(p.menu.get(), Qt::Key_O, Qt::AltModifier);
    QMenu* options = p.menu->findChild<QMenu*>(QStringLiteral("mnuAudio"));
    QTRY_VERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_S);
}

// The input box that comes next: `entry` typed and Enter, or Esc. Its title, and whether the
// entry was shown as asterisks, are recorded.
struct Entries {
    QStringList titles;
    QStringList helps;
    bool masked = true;
    bool accessible = true;

    void then(ModalDriver& driver, const QString& entry) {
        driver.then([this, entry](QWidget* box) {
            QTRY_VERIFY(box->isActiveWindow());
            auto* field = box->findChild<QLineEdit*>(QStringLiteral("txtInput"));
            titles << box->windowTitle();
            helps << field->accessibleDescription();
            masked = masked && field->echoMode() == QLineEdit::Password;
            accessible = accessible && accessibilityProblems(box).isEmpty();
            if (entry == kEsc) {
                QTest::keyClick(field, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(field, entry);
            QTest::keyClick(field, Qt::Key_Return);
        });
    }
};

} // namespace

class ChangeSecretCodeTest : public QObject {
    Q_OBJECT

private slots:
    void theCurrentCodeThenTheNewOneTwice() {
        const struct {
            const char* name;
            QStringList entries; // current code(s), then the new one twice
            QStringList messages;
            const char* codeAfter;
        } cases[] = {
            {"changed", {"k", "Blue7", "Blue7"}, {"The Secret Code has been changed."}, "blue7"},
            {"a wrong current code is asked again",
             {"x", "K", "abc", "abc"},
             {"Incorrect Secret Code.  Please try again.", "The Secret Code has been changed."},
             "ABC"},
            {"the entries differ",
             {"K", "abc", "abd"},
             {"The two entries differ; the Secret Code is unchanged."},
             "K"},
            {"the current code cancelled", {kEsc}, {}, "K"},
            {"the new code cancelled", {"K", "abc", kEsc}, {}, "K"},
        };
        for (const auto& c : cases) {
            Program p(clientNames(1));
            QVERIFY(p.start());
            ModalDriver driver;
            Entries entries;
            for (const QString& e : c.entries)
                entries.then(driver, e);
            chooseChangeSecretCode(p);
            QTRY_COMPARE(driver.pending(), 0);
            QTRY_VERIFY(!QApplication::activeModalWidget());

            QVERIFY2(p.prompts.texts() == c.messages, qPrintable(p.prompts.texts().join('|')));
            QVERIFY2(SecretCodeMatches(p.settings, c.codeAfter), c.name);
            QVERIFY(entries.masked);
            QVERIFY(entries.accessible);
            // The current code in the Secret Code prompt; the new one in boxes with the
            // program's title that say what they want.
            QCOMPARE(entries.titles.value(0), QStringLiteral("Secret Code"));
            for (int i = 0; i < entries.titles.size(); ++i) {
                const bool newCode = entries.titles[i] == kProgramTitle;
                QVERIFY(newCode || entries.titles[i] == QStringLiteral("Secret Code"));
                QCOMPARE(entries.helps[i].contains(QStringLiteral("new Secret Code")), newCode);
            }
            if (QString(c.name) == QStringLiteral("changed"))
                QCOMPARE(entries.titles, (QStringList{QStringLiteral("Secret Code"), kProgramTitle,
                                                      kProgramTitle}));
        }
    }
};

QVOJ_SCREEN_TEST(ChangeSecretCodeTest)
#include "ChangeSecretCodeTest.moc"
