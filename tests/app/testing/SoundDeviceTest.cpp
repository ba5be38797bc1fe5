// The real sound player against a real device (a null PulseAudio sink the tests start): a
// file is played in the background, the next sound ends it, and the on-screen test plays a
// question's file and then, as the client moves on, the answer's.
#include "app/testing/QtSoundPlayer.h"
#include "support/PresentationFixture.h"
#include "support/ScreenTestMain.h"
#include "support/SoundFiles.h"

#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

class SoundDeviceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A throwaway player is built only to ask whether a device exists; without one every test
        // in the class is skipped rather than failed.
        if (!QtSoundPlayer().hasDevice())
            QSKIP("no sound device: pulseaudio is not installed");
    }

    // Each test here checks the device itself through playingStreams(), which lists the streams
    // now playing. When the single entry changes to a new id, the earlier sound was ended and
    // replaced rather than overlaid.
    void aFileIsPlayedAndTheNextSoundEndsIt() {
        TempDir dir;
        const QString a = QString::fromStdString(dir.file("a.wav"));
        const QString b = QString::fromStdString(dir.file("b.wav"));
        writeWave(a.toStdString(), 3);
        writeWave(b.toStdString(), 3, 660);
        QtSoundPlayer player;
        int errors = 0;
        // Every reported error is counted, and the test ends by requiring none.
        player.setErrorHandler([&](int, const QString&) { ++errors; });

        player.play(a);
        QTRY_COMPARE(playingStreams().size(), 1);
        // Kept so the stream started by the next play() can be told apart from this one.
        const int first = playingStreams().first();
        QCOMPARE(player.playing(), a);

        player.play(b);
        // Polled because the stream changes on the device some time after play() returns; exactly
        // one stream with a new id shows that a was stopped, not overlaid.
        QTRY_VERIFY(playingStreams().size() == 1 && playingStreams().first() != first);
        QCOMPARE(player.playing(), b);

        player.stop();
        QTRY_VERIFY(playingStreams().isEmpty());
        QVERIFY(player.playing().isEmpty());
        QCOMPARE(errors, 0);
    }

    void aMissingFileIsSilentAndAFileThatIsNoWaveIsReported() {
        TempDir dir;
        // 4000 bytes of one repeated value with no wave header, beside a zero-length file, cover
        // two ways a file can fail to be a wave.
        dir.write("bad.wav", std::string(4000, '\x5a'));
        dir.write("empty.wav", "");
        writeWave(dir.file("good.wav"), 2);
        QtSoundPlayer player;
        QList<QPair<int, QString>> errors;
        player.setErrorHandler([&](int code, const QString& text) { errors.append({code, text}); });

        player.play(QString::fromStdString(dir.file("missing.wav")));
        // A fixed wait, since nothing should happen: the missing file must raise no error and
        // start no stream.
        QTest::qWait(300);
        QVERIFY(errors.isEmpty());
        QVERIFY(playingStreams().isEmpty());

        const QString bad = QString::fromStdString(dir.file("bad.wav"));
        player.play(bad);
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors[0].first, 321);
        QVERIFY(errors[0].second.contains(bad));
        QVERIFY(playingStreams().isEmpty());

        // An empty file is reported too, and the player goes on with the next sound.
        player.play(QString::fromStdString(dir.file("empty.wav")));
        // Compared at once rather than polled: the empty file's error is already reported when
        // play() returns.
        QCOMPARE(errors.size(), 2);
        player.play(QString::fromStdString(dir.file("good.wav")));
        QTRY_COMPARE(playingStreams().size(), 1);
        player.stop();
    }

    void theTestPlaysTheQuestionThenTheAnswerTheClientMovesTo() {
        PresentationSession s;
        QtSoundPlayer player;
        s.sound = &player;
        // The English sound folder under the program directory, where the presentation looks for
        // each screen's file.
        const std::string folder = s.programDir.path() + "/QVOJTest/sound/English/";
        for (const char* name : {"Inst0.wav", "Inst1.wav", "Q001.wav", "TRUE.wav"})
            writeWave(folder + name, 4);
        s.present([&](frmPresentQA& w) {
            QVERIFY(w.audioOn());
            // Two Enter presses reach question 1, whose file Q001.wav then becomes the one
            // playing.
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            QTRY_VERIFY(player.playing().endsWith(QLatin1String("/Q001.wav")));
            QTRY_COMPARE(playingStreams().size(), 1);
            const int question = playingStreams().first();

            // Moving to an answer makes playing() name TRUE.wav at once, but its stream replaces
            // the question's only later, hence the poll that follows.
            press(Qt::Key_Down);
            QVERIFY(player.playing().endsWith(QLatin1String("/TRUE.wav")));
            QTRY_VERIFY(playingStreams().size() == 1 && playingStreams().first() != question);

            // Shift+Alt+F10 ends the presentation; afterwards no stream may remain and no prompt
            // may have been shown.
            press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        });
        QTRY_VERIFY(playingStreams().isEmpty());
        QVERIFY(s.prompts.shown.isEmpty());
    }
};

QVOJ_SCREEN_TEST(SoundDeviceTest)
#include "SoundDeviceTest.moc"
