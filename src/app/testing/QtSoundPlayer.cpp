#include "app/testing/QtSoundPlayer.h"

#include "app/testing/WaveFile.h"
#include "core/testing/PresentationTexts.h"

#include <QAudioSink>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>

namespace qvoj {

QtSoundPlayer::QtSoundPlayer() {
    output_ = QMediaDevices::defaultAudioOutput();
    device_ = !QMediaDevices::audioOutputs().isEmpty() && !output_.isNull();
}

QtSoundPlayer::~QtSoundPlayer() {
    stop();
}

void QtSoundPlayer::play(const QString& file) {
    if (!device_)
        return;
    stop();
    // A missing or unreadable file is passed over in silence: the test goes on without it.
    QFile in(file);
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly))
        return;
    QString why;
    std::optional<WaveFile> wave = readWave(in.readAll(), &why);
    if (!wave) {
        reportError(kSoundInvalidFormat,
                    QStringLiteral("The sound file %1 cannot be played: %2.").arg(file, why));
        return;
    }
    samples_.setData(wave->samples);
    samples_.open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(output_, wave->format);
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(),
                     [this] { stateChanged(); });
    file_ = QFileInfo(file).absoluteFilePath();
    sink_->start(&samples_);
    // A device that cannot take the sound is passed over like a missing file.
    if (sink_->error() != QAudio::NoError)
        stop();
}

void QtSoundPlayer::stop() {
    file_.clear();
    if (sink_) {
        sink_->disconnect();
        sink_->stop();
        sink_.reset();
    }
    samples_.close();
    samples_.setData(QByteArray());
}

QString QtSoundPlayer::playing() const {
    return sink_ && sink_->state() == QAudio::ActiveState ? file_ : QString();
}

void QtSoundPlayer::stateChanged() {
    // The whole file has gone out (or the device failed): let the output go, once the signal
    // that said so has returned.
    if (sink_->state() != QAudio::IdleState && sink_->state() != QAudio::StoppedState)
        return;
    QAudioSink* ended = sink_.get();
    QTimer::singleShot(0, ended, [this, ended] {
        if (sink_.get() == ended)
            stop();
    });
}

} // namespace qvoj
