#pragma once
// Sound for the tests that play to a real device: wave files made on the spot, and what the
// sound server says it is playing.
#include <QMap>
#include <QProcess>
#include <QString>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace qvoj::test {

// A 16-bit mono 22050 Hz wave file (the form the speech is built in) holding a tone.
inline void writeWave(const std::string& path, double seconds, double hertz = 440) {
    const std::uint32_t rate = 22050, samples = std::uint32_t(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(std::uint16_t(std::int16_t(12000 * std::sin(2 * M_PI * hertz * i / rate))));
}

// The streams the sound server (PULSE_SERVER) has, by number: true while one is playing,
// false while it is corked (paused).
inline QMap<int, bool> soundStreams() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(5000);
    QMap<int, bool> streams;
    int current = -1;
    for (const QByteArray& raw : pactl.readAllStandardOutput().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("Sink Input #"))
            current = line.mid(12).toInt();
        else if (line.startsWith("Corked:") && current >= 0)
            streams[current] = line.endsWith("no");
    }
    return streams;
}

// The numbers of the streams that are playing.
inline QList<int> playingStreams() {
    QList<int> out;
    const QMap<int, bool> streams = soundStreams();
    for (auto it = streams.begin(); it != streams.end(); ++it)
        if (it.value())
            out << it.key();
    return out;
}

} // namespace qvoj::test
