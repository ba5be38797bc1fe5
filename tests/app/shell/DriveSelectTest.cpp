/*
 * Exercises frmDriveSelect, the modal dialog that lists data places in the drDrive combo box,
 * followed by an "Other folder..." item, and hands back the chosen path. Each test builds a dialog
 * over `places_`, which `source_` returns afresh at each display, so a test can change the list
 * between two displays of one dialog. The steps run inside exec(): whenModal waits until the
 * dialog is the active modal widget, then runs them, ending with Done or Esc. Afterwards the test
 * reads chosen() and result(). RecordingPrompts captures what Help shows.
 */
#include "app/shell/Prompts.h"
#include "app/shell/frmDriveSelect.h"
#include "support/Presses.h"
#include "support/ScreenTestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace qvoj;

namespace {

// Records every message and always answers Ok; the default button is ignored.
struct RecordingPrompts : Prompts {
    struct Shown {
        Icon icon;
        QString title, text;
        QMessageBox::StandardButtons buttons;
    };
    QList<Shown> shown;
    QMessageBox::StandardButton message(Icon icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton) override {
        shown.append({icon, title, text, buttons});
        return QMessageBox::Ok;
    }
    void beep() override {}
};

// Runs `step` on the modal dialog once exec() has it on screen.
void whenModal(QObject* context, std::function<void(QWidget*)> step) {
    // exec() gives no hook, so a timer polls every 10 ms. It is parented to `context`, so it goes
    // away with the dialog if it never fires.
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, step] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer is stopped and released before `step`, so the step runs once even though
            // it processes events itself.
            poll->stop();
            poll->deleteLater();
            step(modal);
        }
    });
    poll->start(10);
}

} // namespace

class DriveSelectTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsItsTextsAndAFixedPlaceOrder();
    void doneIsThereOnlyOnceAPlaceIsSelected();
    void theOpenLocationComesFirstAndSelected();
    void otherFolderAsksTheDesktopsFolderChooser();
    void resultIsTheLastSelectionAndOutlivesTheDisplay();
    void helpShowsTheThreeLinesUntitled();
    void defaultDataFolderIsCreatedOnlyWhenChosen();
    void theEnterHeldFromTheQuestionBeforeChoosesNothing();

private:
    // `dir_` lasts for the whole test object, while init() resets the places before each test
    // function.
    QTemporaryDir dir_;
    RecordingPrompts prompts_;
    QList<DrivePlace> places_;
    frmDriveSelect::PlaceSource source_ = [this] { return places_; };

    QComboBox* list(frmDriveSelect& d) { return d.findChild<QComboBox*>("drDrive"); }
    QPushButton* button(frmDriveSelect& d, const char* name) {
        return d.findChild<QPushButton*>(name);
    }
    void pressDone(frmDriveSelect& d) { QTest::mouseClick(button(d, "cmdDone"), Qt::LeftButton); }
};

void DriveSelectTest::init() {
    prompts_.shown.clear();
    // The third field marks a place to be created only once it is chosen. Only the data folder has
    // it.
    places_ = {{"USB (/media/u/USB)", dir_.filePath("usb"), false},
               {"Home folder", dir_.path(), false},
               {"QVOJ data folder", dir_.filePath("QVOJ-Data"), true}};
}

// machinePlaces must end with the home folder, then the default data folder, which is created on
// choice. Anything before those two is a removable mount point, and these are sorted ascending by
// path.
void DriveSelectTest::showsItsTextsAndAFixedPlaceOrder() {
    frmDriveSelect d(prompts_, nullptr, source_);
    QCOMPARE(d.windowTitle(), QString("Please Select Drive "));
    QCOMPARE(d.findChild<QLabel*>("lblPrompt")->text(),
             QString(" Choose the drive associated with the data disk. (Usually A: or E:)"));
    QCOMPARE(button(d, "cmdhelp")->text(), QString("Help"));
    QCOMPARE(button(d, "cmdDone")->text(), QString("Done"));

    // The machine's own list: removable volumes, then home, then the default data folder.
    const QList<DrivePlace> machine = frmDriveSelect::machinePlaces();
    QVERIFY(machine.size() >= 2);
    QCOMPARE(machine.at(machine.size() - 2).path, QDir::homePath());
    QCOMPARE(machine.last().path, QDir::homePath() + "/QVOJ-Data");
    QVERIFY(machine.last().createWhenChosen);
    for (int i = 0; i < machine.size() - 2; ++i) {
        const QString& p = machine[i].path;
        QVERIFY2(p.startsWith("/media") || p.startsWith("/run/media") || p.startsWith("/mnt"),
                 qPrintable(p));
        if (i > 0)
            QVERIFY(machine[i - 1].path < p);
    }
}

// Four items with none selected, index -1, so Done is disabled until a place is picked. Esc then
// leaves chosen() false even though something is selected.
void DriveSelectTest::doneIsThereOnlyOnceAPlaceIsSelected() {
    frmDriveSelect d(prompts_, nullptr, source_);
    whenModal(&d, [&](QWidget*) {
        QCOMPARE(list(d)->count(), 4); // the three places and "Other folder..."
        QCOMPARE(list(d)->currentIndex(), -1);
        QVERIFY(!button(d, "cmdDone")->isEnabled());
        list(d)->setCurrentIndex(1);
        QVERIFY(button(d, "cmdDone")->isEnabled());
        QTest::keyClick(&d, Qt::Key_Escape); // Esc is no choice, whatever is selected
    });
    d.exec();
    QVERIFY(d.isHidden());
    QVERIFY(!d.chosen());
}

// Two cases. `dir_.path()` is already listed as "Home folder", so it moves to the top and the
// count stays 4. The "elsewhere" path is new, so it is added and the count becomes 5. Either way
// it is index 0, selected, and Done returns it.
void DriveSelectTest::theOpenLocationComesFirstAndSelected() {
    for (const QString& open : {dir_.path(), dir_.filePath("elsewhere")}) {
        frmDriveSelect d(prompts_, nullptr, source_);
        d.setOpenLocation([&] { return open; });
        whenModal(&d, [&](QWidget*) {
            QCOMPARE(list(d)->currentIndex(), 0);
            QCOMPARE(list(d)->itemData(0).toString(), open);
            QCOMPARE(list(d)->count(), open == dir_.path() ? 4 : 5); // listed once
            pressDone(d);
        });
        d.exec();
        QVERIFY(d.chosen());
        QCOMPARE(d.result(), open);
    }
}

// The chooser first returns an empty string, meaning cancelled. The selection then falls back to
// index 1, with one call. With a real answer, the "Other folder..." item is replaced by the
// folder's path, which stays listed and selected at the next display.
void DriveSelectTest::otherFolderAsksTheDesktopsFolderChooser() {
    frmDriveSelect d(prompts_, nullptr, source_);
    QString answer; // what the chooser gives back
    int asked = 0;
    d.setFolderChooser([&](QWidget*, const QString&) {
        ++asked;
        return answer;
    });
    const QString other = dir_.filePath("other");
    whenModal(&d, [&](QWidget*) {
        list(d)->setCurrentIndex(1);
        list(d)->setCurrentIndex(3); // "Other folder...", then the chooser is cancelled
        QCOMPARE(asked, 1);
        QCOMPARE(list(d)->currentIndex(), 1);
        answer = other;
        list(d)->setCurrentIndex(3);
        QCOMPARE(list(d)->currentText(), other);
        pressDone(d);
    });
    d.exec();
    QVERIFY(d.chosen());
    QCOMPARE(d.result(), other);
    whenModal(&d, [&](QWidget*) { // still offered, and selected, the next time
        QCOMPARE(list(d)->currentText(), other);
        pressDone(d);
    });
    d.exec();
    QCOMPARE(d.result(), other);
}

// The result is the selection current at Done, here index 1, the home folder. After "NEW" is
// prepended the list is NEW, usb, home, data, other. The earlier choice is now at index 2, and Up
// from it lands on usb.
void DriveSelectTest::resultIsTheLastSelectionAndOutlivesTheDisplay() {
    frmDriveSelect d(prompts_, nullptr, source_);
    whenModal(&d, [&](QWidget*) {
        list(d)->setCurrentIndex(0);
        list(d)->setCurrentIndex(1);
        pressDone(d);
    });
    d.exec();
    QCOMPARE(d.result(), dir_.path());

    // Shown again, with a newly plugged-in disk ahead in the list: the list is refilled, the
    // earlier choice stays both as the result and on screen.
    places_.prepend({"NEW (/media/u/NEW)", dir_.filePath("new"), false});
    whenModal(&d, [&](QWidget*) {
        QCOMPARE(list(d)->count(), 5);
        QCOMPARE(list(d)->currentIndex(), 2);
        // Esc leaves chosen() false but keeps the previous result.
        QTest::keyClick(&d, Qt::Key_Escape); // leaving by Esc keeps it for the next time
    });
    d.exec();
    QVERIFY(!d.chosen());
    QCOMPARE(d.result(), dir_.path());

    whenModal(&d, [&](QWidget*) {
        list(d)->setFocus();
        QTest::keyClick(list(d), Qt::Key_Up);
        pressDone(d);
    });
    d.exec();
    QCOMPARE(d.result(), dir_.filePath("usb"));
}

// The dialog is shown without exec(), so the click runs the Help handler at once. It must show an
// untitled Ok box through the prompts and leave the dialog open.
void DriveSelectTest::helpShowsTheThreeLinesUntitled() {
    frmDriveSelect d(prompts_, nullptr, source_);
    d.show();
    QTest::mouseClick(button(d, "cmdhelp"), Qt::LeftButton);
    QCOMPARE(prompts_.shown.size(), 1);
    QCOMPARE(prompts_.shown[0].title, QString());
    QCOMPARE(prompts_.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(prompts_.shown[0].text,
             QString("Use the dropdown box to select the drive that the floppy data \n"
                     "diskette or USB Flash Drive is in. Floppy drives are usually A: or\n"
                     "B: and USB drives are usually E: or F:"));
    QVERIFY(d.isVisible()); // help does not end the dialog
}

// Selecting the data folder and moving off it before Done must not create it. Choosing it must
// create it with mode 0700.
void DriveSelectTest::defaultDataFolderIsCreatedOnlyWhenChosen() {
    const QString data = dir_.filePath("QVOJ-Data");
    QDir(data).removeRecursively();
    frmDriveSelect d(prompts_, nullptr, source_);
    whenModal(&d, [&](QWidget*) {
        list(d)->setCurrentIndex(2);
        list(d)->setCurrentIndex(1); // passing over it is not choosing it
        pressDone(d);
    });
    d.exec();
    QVERIFY(!QDir(data).exists());

    whenModal(&d, [&](QWidget*) {
        list(d)->setCurrentIndex(2);
        pressDone(d);
    });
    // The umask is set before exec() because the folder is made when Done is pressed. Under umask
    // 022 a folder made with default permissions would be 0755, so only an explicit mode passes.
    const mode_t umask = ::umask(022);
    d.exec();
    ::umask(umask);
    QCOMPARE(d.result(), data);
    QVERIFY(QDir(data).exists());
    // It will hold clients' names: its owner's only, whatever the umask lets through.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(data).constData(), &st), 0);
    // `& 07777` drops the file-type bits, leaving permissions and special bits.
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
}

// "Would you like to try another drive?" answered with Enter, held: its repeats reach this
// dialog, whose open location is already selected, and must not take "Done" for it.
void DriveSelectTest::theEnterHeldFromTheQuestionBeforeChoosesNothing() {
    // The open location is preselected, so Done is enabled from the start. Three auto-repeated
    // Returns must leave the dialog open. A fresh Return then accepts it. If the dialog had
    // already closed, `stayed` is false and the test fails.
    frmDriveSelect d(prompts_, nullptr, source_);
    d.setOpenLocation([&] { return dir_.path(); });
    bool stayed = false;
    whenModal(&d, [&](QWidget*) {
        QVERIFY(button(d, "cmdDone")->isEnabled());
        test::keyRepeats(Qt::Key_Return, QStringLiteral("\r"), 3);
        stayed = d.isVisible();
        if (stayed)
            QTest::keyClick(&d, Qt::Key_Return);
    });
    d.exec();
    QVERIFY(stayed);
    QVERIFY(d.chosen());
}

QVOJ_SCREEN_TEST(DriveSelectTest)
#include "DriveSelectTest.moc"
