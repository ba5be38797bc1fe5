// A settings write that finds the lock held by another program asks, naming the file and who
// holds it, and waits again or gives up as the supervisor says.
#include "app/shell/SettingsBusy.h"

#include "core/shell/Settings.h"
#include "support/FakeFileSystem.h"
#include "support/ScreenTestMain.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QtTest>
#include <cerrno>

using namespace qvoj;
using Op = qvoj::test::FakeFileSystem::Op;

class SettingsBusyTest : public QObject {
    Q_OBJECT
private slots:
    void retryWaitsAgainAndCancelGivesUp() {
        test::TempDir dir;
        test::FakeFileSystem fs;
        SettingsFile settings(dir.file("qvoj.ini"), fs);
        test::ScriptedPrompts prompts;
        // The handler must be installed before the writes below, so a busy lock asks instead of
        // failing at once.
        askWhenSettingsBusy(settings, prompts);

        // Two failed lock attempts, each answered with Retry, give two messages. The third attempt
        // gets the lock and the write goes through.
        fs.fail(Op::Lock, EWOULDBLOCK, 2);
        prompts.answer({QMessageBox::Retry, QMessageBox::Retry});
        SavePrintDOS(settings, false);
        QCOMPARE(prompts.shown.size(), 2);
        QVERIFY(!ReadPrintDOS(settings));
        const auto& m = prompts.shown.first();
        QCOMPARE(m.icon, Prompts::Icon::Warning);
        QCOMPARE(m.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(m.defaultButton, QMessageBox::Retry);
        QCOMPARE(m.text,
                 QStringLiteral("The settings file %1 cannot be saved now: qvoj, process 4242 has "
                                "held its lock (%1.lock) for more than 3 seconds.\n\n"
                                "Retry waits for it again; Cancel leaves the setting unsaved.")
                     .arg(QString::fromStdString(dir.file("qvoj.ini"))));

        fs.fail(Op::Lock, EWOULDBLOCK);
        prompts.answer({QMessageBox::Cancel});
        // Cancel makes the write throw LockBusy. The value stays false, which shows that true was
        // never written.
        QVERIFY_THROWS_EXCEPTION(LockBusy, SavePrintDOS(settings, true));
        QCOMPARE(prompts.shown.size(), 3);
        QVERIFY(!ReadPrintDOS(settings));
    }
};

QVOJ_SCREEN_TEST(SettingsBusyTest)
#include "SettingsBusyTest.moc"
