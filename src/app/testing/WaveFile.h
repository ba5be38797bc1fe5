#pragma once
// A wave file read whole: its sample format and its samples, ready for the audio output.
// Only uncompressed samples are played (8-bit unsigned, 16- and 32-bit integer, 32-bit float),
// which is what the speech synthesiser writes and what recording programs save by default.
#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <optional>

namespace qvoj {

struct WaveFile {
    QAudioFormat format;
    QByteArray samples;
};

// The samples of a wave file's bytes; nothing when the bytes are no wave file that can be
// played. `why` then says what is wrong. A data chunk that claims more than the file holds
// (a header written before the length was known) is read to the end of the file.
std::optional<WaveFile> readWave(const QByteArray& bytes, QString* why = nullptr);

} // namespace qvoj
