// A machine without a sound device: the player says so, plays nothing and reports nothing,
// and the on-screen test runs silent with the shorter help line.
#include "app/testing/QtSoundPlayer.h"
#include "support/PresentationFixture.h"
#include "support/ScreenTestMain.h"
#include "support/SoundFiles.h"

#include <QLabel>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

class NoSoundDeviceTest : public QObject {
    Q_OBJECT

private slots:
    void nothingPlaysAndNothingFails() {
        PresentationSession s;
        QtSoundPlayer player;
        QVERIFY(!player.hasDevice());
        int errors = 0;
        player.setErrorHandler([&](int, const QString&) { ++errors; });
        s.sound = &player;
        writeWave(s.programDir.path() + "/QVOJTest/sound/English/Q001.wav", 1);
        s.present([&](frmPresentQA& w) {
            QVERIFY(!w.audioOn());
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_Down);
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("MsgPanel"))->text(),
                     QStringLiteral("Press Enter to select this answer."));
            QVERIFY(player.playing().isEmpty());
            press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        });
        QCOMPARE(errors, 0);
        QVERIFY(s.prompts.shown.isEmpty());
    }
};

QVOJ_SCREEN_TEST(NoSoundDeviceTest)
#include "NoSoundDeviceTest.moc"
