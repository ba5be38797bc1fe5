#pragma once
// The real sound device: a wave file read whole and handed to Qt Multimedia's audio output,
// which plays it in the background; a short file starts within a few tens of milliseconds.
// One sound at a time: a new one, or stop(), ends the one playing, and the output is let go
// once a sound has ended, so no stream is held open while the client reads.
//
// Qt's own sound effect class is not used: a sound file that never finishes loading (an empty
// file does that) makes its next change of file wait for ever.
#include "app/testing/SoundPlayer.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QString>
#include <memory>

class QAudioSink;

namespace qvoj {

class QtSoundPlayer : public SoundPlayer {
public:
    // Looks for an output device once: Qt does not notice a device that appears later.
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    bool hasDevice() const override { return device_; }
    void play(const QString& file) override;
    void stop() override;

    // The file now playing; empty when nothing is.
    QString playing() const;

private:
    void stateChanged();

    bool device_ = false;
    QAudioDevice output_;
    std::unique_ptr<QAudioSink> sink_;
    QBuffer samples_;
    QString file_;
};

} // namespace qvoj
