// Start-up's data-location paths, with scripted messages and a scripted drive dialog, and the
// Options menu's "Select Data Drive".
#include "core/shell/SecretCode.h"
#include "core/testing/TestSpec.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// The question asked when a drive holds no test information, naming that drive.
QString notFound(const QString& drive) {
    return QStringLiteral("No test information found on drive %1, would you like to try another "
                          "drive?")
        .arg(drive);
}

const QString kProtected = QStringLiteral(
    "Data disk write protected!\n\nSet the data disk to writable and replace in drive.");

// The data folder remembered in the settings, or nullopt when none is stored.
std::optional<std::string> remembered(const Program& p) {
    return p.settings.value("Path", "FilePath");
}

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartAsksForAnotherDriveAndKeepsTheChosenFolder() {
        // With nothing remembered, start-up looks at "A:" first, as the expected question shows.
        Program p(clientNames(2), /*rememberData=*/false);
        // Each queued answer is returned by one showing of the drive dialog, and driveShown counts
        // the showings.
        p.driveAnswers.enqueue(QString::fromStdString(p.dataDir.path()));
        p.prompts.answer({QMessageBox::Yes});
        QVERIFY(p.start()); // with the splash

        QCOMPARE(p.prompts.shown.size(), 1);
        QCOMPARE(p.prompts.shown[0].text, notFound(QStringLiteral("A:")));
        QCOMPARE(p.prompts.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(p.driveShown, 1);
        // The folder chosen in the dialog becomes the remembered one.
        QCOMPARE(remembered(p), std::optional(p.dataDir.path()));
        QCOMPARE(p.settings.value("Options", "SystemDB"),
                 std::optional(p.programDir.file("vrnwkg.mda")));
        // The first start stores the default Secret Code, so a settings file without one
        // is damage from then on.
        QVERIFY(p.settings.value("Settings", "SecretCodeHash").has_value());
        // The default stored on a first start matches "k", so case is ignored.
        QVERIFY(SecretCodeMatches(p.settings, "k"));
        QVERIFY(!SecretCodeLocked(p.settings));

        QCOMPARE(p.lines(), (QStringList{line(1, "Client 1"), line(2, "Client 2")}));
        QCOMPARE(p.state.CurrentClient, 1);
        QCOMPARE(p.state.SoundPath, std::string("c:"));
        QVERIFY(p.state.RefreshNames);
        QVERIFY(p.menu->closeOthers());
        QVERIFY(p.menu->isEnabled());
        QCOMPARE(p.menu->windowTitle(), QStringLiteral("Quovara - Juvenile"));
        QVERIFY(!QApplication::overrideCursor());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(w->objectName() != QStringLiteral("frmAbout") || !w->isVisible(),
                     "the splash is gone");
    }

    void aLaterStartDoesNotRestoreADamagedSecretCode() {
        Program p(clientNames(1), /*rememberData=*/false);
        // A remembered path makes this a later start, and the settings file has no hash. The code
        // is then locked and "K" no longer matches.
        WriteINIFilePath(p.settings, p.dataDir.path()); // a settings file without the hash
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QVERIFY(!p.settings.value("Settings", "SecretCodeHash"));
        QVERIFY(!SecretCodeMatches(p.settings, "K"));
        QVERIFY(SecretCodeLocked(p.settings));
    }

    void decliningAnotherDriveEndsTheProgram() {
        Program p({}, /*rememberData=*/false);
        p.prompts.answer({QMessageBox::No});
        // Answering No ends start-up before the dialog is shown. SystemDB is still written, so it
        // is stored before the question.
        QVERIFY(!p.start());
        QCOMPARE(p.driveShown, 0);
        QCOMPARE(remembered(p), std::nullopt);
        QVERIFY(p.settings.value("Options", "SystemDB").has_value());
    }

    void aFolderThatFailedIsNotRemembered() {
        Program p(clientNames(1), /*rememberData=*/false);
        const std::string missing = p.dataDir.file("not-there");
        // The dialog first returns a missing folder and then the real one. Both questions are
        // answered Yes, and only the folder that worked is remembered.
        p.driveAnswers.enqueue(QString::fromStdString(missing));
        p.driveAnswers.enqueue(QString::fromStdString(p.dataDir.path()));
        p.prompts.answer({QMessageBox::Yes, QMessageBox::Yes});
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QCOMPARE(
            p.prompts.texts(),
            (QStringList{notFound("A:"), notFound(QString::fromStdString(missing))}));
        QCOMPARE(p.driveShown, 2);
        QCOMPARE(remembered(p), std::optional(p.dataDir.path()));
        QCOMPARE(p.lines().size(), 1);
    }

    void writeProtectedDiskIsRetriedAfterOk() {
        Program p(clientNames(3));
        p.files.writeProtected = true;
        p.prompts.answer({QMessageBox::Ok});
        // Runs when the message shows and clears write protection, so the retry after Ok finds the
        // disk writable.
        p.prompts.onMessage = [&](const auto&) { p.files.writeProtected = false; };
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QCOMPARE(p.prompts.shown.size(), 1);
        QCOMPARE(p.prompts.shown[0].title, QStringLiteral("Data Disk Error"));
        QCOMPARE(p.prompts.shown[0].text, kProtected);
        QCOMPARE(p.prompts.shown[0].icon, Prompts::Icon::Critical);
        QCOMPARE(p.prompts.shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(p.driveShown, 0); // the same disk, not a new choice
        QCOMPARE(p.lines().size(), 3);
    }

    void cancelOnAWriteProtectedDiskGoesOnWithIt() {
        Program p(clientNames(3));
        p.files.writeProtected = true;
        p.prompts.answer({QMessageBox::Cancel});
        // Cancel keeps the write-protected disk and still loads its three clients.
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        // The disk's question, then (once) that its activity log cannot be written either.
        QCOMPARE(p.prompts.shown.size(), 2);
        QCOMPARE(p.prompts.shown[1].title, QStringLiteral("Activity Log"));
        QCOMPARE(p.state.ClientCount, 3);
        QVERIFY(p.menu->isEnabled());
    }

    void aWriteProtectedDiskLeftWithCancelStillReplacesTheList() {
        Program p(clientNames(3));
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QCOMPARE(p.lines().size(), 3);

        TempDir empty;
        empty.write(kClientFileName, "");
        p.driveAnswers.enqueue(QString::fromStdString(empty.path()));
        p.files.writeProtected = true;
        p.prompts.answer({QMessageBox::Cancel});
        // The new folder holds an empty client file. After Cancel on the write-protected disk, the
        // list must show that disk's clients (none), not the old ones.
        p.menu->findChild<QAction*>(QStringLiteral("mnuDrive"))->trigger();
        QCOMPARE(p.state.ClientCount, 0);
        QCOMPARE(p.lines(), QStringList{}); // no names of the previous disk
    }

    void selectDataDriveShowsTheDialogAtOnce() {
        Program p(clientNames(1));
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QVERIFY(p.choice(1)->isEnabled());

        TempDir full;
        // A client file filled to kMaxClients.
        full.write(kClientFileName, clientFileBytes(clientNames(kMaxClients)));
        p.driveAnswers.enqueue(QString::fromStdString(full.path()));
        p.menu->findChild<QAction*>(QStringLiteral("mnuDrive"))->trigger();
        QCOMPARE(p.driveShown, 1);
        QVERIFY(p.prompts.shown.isEmpty());
        QCOMPARE(p.lines().size(), kMaxClients);
        // Choice 1 was enabled with one client on file and is disabled once the file is full.
        QVERIFY(!p.choice(1)->isEnabled());
        QCOMPARE(remembered(p), std::optional(full.path()));
    }

    void leavingTheDriveDialogWithoutAChoiceGoesBackWhereItCameFrom() {
        // From the menu: nothing asked, nothing changed, the program goes on.
        Program p(clientNames(1));
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QSignalSpy ended(p.menu.get(), &frmMainMenu::exitRequested);
        // The answer queue is empty, so the dialog is left without a choice.
        p.menu->findChild<QAction*>(QStringLiteral("mnuDrive"))->trigger();
        QCOMPARE(p.driveShown, 1);
        QVERIFY(p.prompts.shown.isEmpty());
        QCOMPARE(ended.size(), 0);
        QCOMPARE(p.lines().size(), 1);

        // At start-up, after the remembered disk was not found: the same question again,
        // about the same drive, never about a drive without a name.
        Program q(clientNames(1));
        const QString gone = QString::fromStdString(q.dataDir.path()) + QStringLiteral("/gone");
        // The remembered folder does not exist, so start-up asks about it first.
        WriteINIFilePath(q.settings, gone.toStdString());
        // Yes opens the dialog, which is left without a choice, and the question about the same
        // folder comes again. No then ends start-up.
        q.prompts.answer({QMessageBox::Yes, QMessageBox::No});
        QVERIFY(!q.start(MainMenuOptions{false, 5, false}));
        QCOMPARE(q.driveShown, 1);
        QCOMPARE(q.prompts.texts(),
                 (QStringList{notFound(gone), notFound(gone)}));
    }
};

QVOJ_SCREEN_TEST(StartUpTest)
#include "StartUpTest.moc"
