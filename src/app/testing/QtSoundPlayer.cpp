#include "app/testing/QtSoundPlayer.h"

#include "core/testing/PresentationTexts.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace qvoj {

QtSoundPlayer::QtSoundPlayer() {
    device_ =
        !QMediaDevices::audioOutputs().isEmpty() && !QMediaDevices::defaultAudioOutput().isNull();
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString& file) {
    if (!device_)
        return;
    stop();
    const QFileInfo info(file);
    // A missing or unreadable file is passed over in silence, as the test goes on without it.
    if (!info.isFile() || !info.isReadable())
        return;
    if (!effect_) {
        effect_ = std::make_unique<QSoundEffect>();
        QObject::connect(effect_.get(), &QSoundEffect::statusChanged, effect_.get(),
                         [this] { statusChanged(); });
    }
    file_ = info.absoluteFilePath();
    effect_->setSource(QUrl::fromLocalFile(file_));
    effect_->play();
}

void QtSoundPlayer::stop() {
    file_.clear();
    if (effect_)
        effect_->stop();
}

QString QtSoundPlayer::playing() const {
    return effect_ && effect_->isPlaying() && !file_.isEmpty() ? file_ : QString();
}

void QtSoundPlayer::statusChanged() {
    if (effect_->status() != QSoundEffect::Error || file_.isEmpty())
        return;
    const QString file = file_;
    file_.clear();
    reportError(kSoundInvalidFormat,
                QStringLiteral("The sound file %1 cannot be played: it is not a wave file the "
                               "player can read.")
                    .arg(file));
}

} // namespace qvoj
