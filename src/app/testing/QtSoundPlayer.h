#pragma once
// The real sound device: wave files played in the background through Qt Multimedia's sound
// effect, which starts a short file within a few tens of milliseconds (a media player takes
// several times as long). Only the presentation's own files are played, one at a time.
#include "app/testing/SoundPlayer.h"

#include <QString>
#include <memory>

class QSoundEffect;

namespace qvoj {

class QtSoundPlayer : public SoundPlayer {
public:
    // Looks for an output device once, before any player exists: Qt neither notices a device
    // that appears later nor fails to "play" without one.
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    bool hasDevice() const override { return device_; }
    void play(const QString& file) override;
    void stop() override;

    // The file now playing; empty when nothing is.
    QString playing() const;

private:
    void statusChanged();

    bool device_ = false;
    std::unique_ptr<QSoundEffect> effect_;
    QString file_;
};

} // namespace qvoj
