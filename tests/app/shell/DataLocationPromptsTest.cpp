/*
 * Checks DataLocationPrompts, through which the data-location logic asks its questions, shows its
 * messages and gets a drive. Every test passes a ScriptedPrompts that records each message box
 * instead of showing it and returns queued answers, so no person is needed. The drive comes either
 * from the callback given as the third constructor argument or, when that is empty, from the
 * frmDriveSelect dialog filled by the fourth argument's place list. That dialog is driven by
 * zero-delay timers, which fire only once its modal loop runs. The last two tests run
 * ChooseDataLocation at first start in temporary folders and check the prompts and the settings
 * written.
 */
#include "app/shell/DataLocationPrompts.h"

#include "app/shell/Prompts.h"
#include "core/shell/ProgramState.h"
#include "support/ScreenTestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qvoj;

namespace {

struct ScriptedPrompts : Prompts {
    struct Shown {
        Icon icon;
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    QList<Shown> shown;
    QList<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton message(Icon icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override {
        shown.append({icon, title, text, buttons, defaultButton});
        // Answers are used up one per message in order; once the queue is empty every further
        // message gets NoButton.
        return answers.isEmpty() ? QMessageBox::NoButton : answers.takeFirst();
    }
    // Silent, so tests make no sound.
    void beep() override {}
};

} // namespace

class DataLocationPromptsTest : public QObject {
    Q_OBJECT
private slots:
    void questionsAndMessagesGoThroughPrompts();
    void driveDialogResultReachesTheCoreAsFileNameBytes();
    void ownDriveDialogKeepsItsResultBetweenDisplays();
    void firstStartAsksForAnotherDriveThenOpensTheChosenFolder();
    void firstStartEndsWhenTheUserDeclinesAnotherDrive();
};

// The four queued answers pair off with the four questions in order: Yes gives true, No false, Ok
// true, Cancel false. The message that follows finds the queue empty and gets NoButton.
void DataLocationPromptsTest::questionsAndMessagesGoThroughPrompts() {
    ScriptedPrompts prompts;
    DataLocationPrompts ui(prompts, nullptr, [] { return QString(); });

    prompts.answers = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel};
    QVERIFY(ui.askYesNo("No test information found on drive A:, would you like to try another "
                        "drive?"));
    QVERIFY(!ui.askYesNo("again?"));
    QVERIFY(ui.askOkCancel("Data Disk Error", "Data disk write protected!"));
    QVERIFY(!ui.askOkCancel("Data Disk Error", "Data disk write protected!"));
    ui.showMessage("Error 5:Input/output error \xe9"); // core text is single-byte

    // Five records: the four questions, then the message. Index 0 is the first Yes/No question,
    // index 2 the first Ok/Cancel one, index 4 the message.
    QCOMPARE(prompts.shown.size(), 5);
    QCOMPARE(prompts.shown[0].icon, Prompts::Icon::Question);
    QCOMPARE(prompts.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(prompts.shown[0].text,
             QString("No test information found on drive A:, would you like to try another "
                     "drive?"));
    QCOMPARE(prompts.shown[2].icon, Prompts::Icon::Critical);
    QCOMPARE(prompts.shown[2].title, QString("Data Disk Error"));
    QCOMPARE(prompts.shown[2].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // A plain message offers Ok alone.
    QCOMPARE(prompts.shown[4].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(prompts.shown[4].text, QString::fromUtf8("Error 5:Input/output error \xc3\xa9"));
}

// The dialog result is a QString but the core takes bytes. "ü" must arrive as its two UTF-8 bytes
// C3 BC, and an empty result as an empty string, which stands for no choice.
void DataLocationPromptsTest::driveDialogResultReachesTheCoreAsFileNameBytes() {
    ScriptedPrompts prompts;
    QString next = QString::fromUtf8("/media/u/M\xc3\xbcller");
    DataLocationPrompts ui(prompts, nullptr, [&] { return next; });
    // A folder name is bytes on disk: it must arrive as the file system spells it.
    QCOMPARE(ui.askForDrive(), std::string("/media/u/M\xc3\xbcller"));
    next.clear();
    QCOMPARE(ui.askForDrive(), std::string());
}

void DataLocationPromptsTest::ownDriveDialogKeepsItsResultBetweenDisplays() {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const QList<DrivePlace> places = {{"first", dir.filePath("a"), false},
                                      {"second", dir.filePath("b"), false}};
    // The empty `{}` leaves no drive callback, so askForDrive shows its own dialog over `places`.
    // The same dialog is reused by each call, which is what lets a choice carry over.
    DataLocationPrompts ui(prompts, nullptr, {}, [&] { return places; });

    // Queued before askForDrive blocks. A zero timer fires only inside the dialog's exec(), when
    // it is the active modal widget. Index -1 leaves the current selection alone.
    auto answerWith = [](int index) {
        QTimer::singleShot(0, [index] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            QCOMPARE(modal->objectName(), QString("frmDriveSelect"));
            if (index >= 0)
                modal->findChild<QComboBox*>("drDrive")->setCurrentIndex(index);
            QTest::mouseClick(modal->findChild<QPushButton*>("cmdDone"), Qt::LeftButton);
        });
    };
    auto leave = [] {
        QTimer::singleShot(
            0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    };
    leave();
    QCOMPARE(ui.askForDrive(), std::string()); // left without a choice
    answerWith(1);
    QCOMPARE(ui.askForDrive(), dir.filePath("b").toStdString());
    // Done without touching the list returns "b", chosen in the previous call.
    answerWith(-1); // the last choice comes preselected
    QCOMPARE(ui.askForDrive(), dir.filePath("b").toStdString());
    leave(); // and Esc still means no choice
    QCOMPARE(ui.askForDrive(), std::string());
}

// First start with no data: Yes to trying another drive, pick the data folder, then Yes to making
// a new client file. The result must be an opened location with zero clients, the client file
// present, and the folder remembered in the settings.
void DataLocationPromptsTest::firstStartAsksForAnotherDriveThenOpensTheChosenFolder() {
    QTemporaryDir program, home;
    const QString dataFolder = home.filePath("QVOJ-Data");
    const QList<DrivePlace> places = {{"Home folder", home.path(), false},
                                      {"QVOJ data folder", dataFolder, true}};
    ScriptedPrompts prompts;
    // The first Yes answers "another drive?" and the second answers the new-client-file question.
    prompts.answers = {QMessageBox::Yes, QMessageBox::Yes};
    DataLocationPrompts ui(prompts, nullptr, {}, [&] { return places; });
    // The program folder is a fresh temporary one, so the settings file starts empty.
    ProgramState state{ProgramPaths(program.path().toStdString())};
    SettingsFile settings(state.paths.settingsFile());

    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        modal->findChild<QComboBox*>("drDrive")->setCurrentIndex(1);
        QTest::mouseClick(modal->findChild<QPushButton*>("cmdDone"), Qt::LeftButton);
    });
    QCOMPARE(ChooseDataLocation(state, settings, ui, true), ChooseResult::Opened);

    // Only two records: the drive dialog is not a message and is not recorded.
    QCOMPARE(prompts.shown.size(), 2);
    QCOMPARE(prompts.shown[0].icon, Prompts::Icon::Question);
    QCOMPARE(prompts.shown[0].text, QString("No test information found on drive A:, would you "
                                            "like to try another drive?"));
    // The new, empty client file is made only on a deliberate Yes: No is the default.
    QCOMPARE(prompts.shown[1].icon, Prompts::Icon::Question);
    QCOMPARE(prompts.shown[1].text, "There is no client file (DATA401.QVJ) in " + dataFolder +
                                        ".\n\nMake a new, empty client file there?");
    QCOMPARE(prompts.shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(prompts.shown[1].defaultButton, QMessageBox::No);
    QVERIFY(QFileInfo::exists(dataFolder + "/DATA401.QVJ"));
    QCOMPARE(state.ClientCount, 0);
    QCOMPARE(QString::fromStdString(GetINIFilePath(settings)), dataFolder);
}

// No to "another drive?" ends the program. The drive callback must never run and no data path is
// stored.
void DataLocationPromptsTest::firstStartEndsWhenTheUserDeclinesAnotherDrive() {
    QTemporaryDir program;
    ScriptedPrompts prompts;
    prompts.answers = {QMessageBox::No};
    bool dialogShown = false;
    DataLocationPrompts ui(prompts, nullptr, [&] {
        dialogShown = true;
        return QString();
    });
    ProgramState state{ProgramPaths(program.path().toStdString())};
    SettingsFile settings(state.paths.settingsFile());
    QCOMPARE(ChooseDataLocation(state, settings, ui, true), ChooseResult::EndProgram);
    QVERIFY(!dialogShown);
    QVERIFY(!settings.value("Path", "FilePath"));
}

QVOJ_SCREEN_TEST(DataLocationPromptsTest)
#include "DataLocationPromptsTest.moc"
