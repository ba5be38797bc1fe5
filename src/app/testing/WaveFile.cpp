/*
 * Parses a RIFF wave file held in memory. It checks the 12-byte header, then walks the chunks in
 * order, taking the format from "fmt " and the samples from the first "data" chunk. All header
 * fields are little-endian. The result is the Qt audio format plus the sample bytes, or nothing
 * with a reason written through why.
 */
#include "app/testing/WaveFile.h"

#include <QtEndian>

namespace qvoj {

namespace {

// These helpers do not check bounds; callers first make sure 2 or 4 bytes remain at the offset.
quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;

// A float tag is accepted only at 32 bits. Any other tag is read as integer, with 8-bit samples
// unsigned as QAudioFormat::UInt8 expects.
QAudioFormat::SampleFormat sampleFormat(quint16 tag, quint16 bits) {
    if (tag == kFloat)
        return bits == 32 ? QAudioFormat::Float : QAudioFormat::Unknown;
    switch (bits) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

} // namespace

std::optional<WaveFile> readWave(const QByteArray& bytes, QString* why) {
    auto fail = [why](const char* reason) -> std::optional<WaveFile> {
        if (why)
            *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return fail("it is not a wave file");

    std::optional<QAudioFormat> format;
    qsizetype at = 12;
    // Each chunk starts with an 8-byte id and size, so fewer than 8 bytes left ends the walk.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            // 16 bytes is the smallest format body, holding tag, channels, rate and the bits at
            // offset 14.
            if (size < 16 || body + 16 > bytes.size())
                return fail("its format is cut short");
            quint16 tag = u16(bytes, body);
            const quint16 channels = u16(bytes, body + 2);
            const quint32 rate = u32(bytes, body + 4);
            const quint16 bits = u16(bytes, body + 14);
            // The extensible form names the real format in the first two bytes of its
            // sub-format.
            if (tag == kExtensible && size >= 40 && body + 26 <= bytes.size())
                tag = u16(bytes, body + 24);
            if (tag != kPcm && tag != kFloat)
                return fail("its samples are compressed");
            const auto sample = sampleFormat(tag, bits);
            // A later "fmt " chunk replaces an earlier one, and a chunk that fails these checks
            // ends the parse.
            if (sample == QAudioFormat::Unknown || channels == 0 || channels > 8 || rate == 0 ||
                rate > 384000)
                return fail("its sample format cannot be played");
            QAudioFormat f;
            f.setSampleFormat(sample);
            f.setChannelCount(channels);
            f.setSampleRate(int(rate));
            format = f;
        } else if (id == "data") {
            if (!format)
                return fail("its samples come before their format");
            const qsizetype available = bytes.size() - body;
            // If the header claims 100000 bytes but 5001 remain, length starts at 5001. For 16-bit
            // stereo (4-byte frames) it is then trimmed to 5000, so no partial frame reaches the
            // sink.
            qsizetype length = std::min<qsizetype>(qsizetype(size), available);
            length -= length % format->bytesPerFrame();
            if (length <= 0)
                return fail("it holds no samples");
            return WaveFile{*format, bytes.mid(body, length)};
        }
        // A 7-byte chunk is followed by one pad byte, so the next chunk starts 16 bytes after this
        // one.
        at = body + qsizetype(size) + (size & 1); // chunks are padded to an even length
    }
    // Reached when the bytes end before any "data" chunk.
    return fail(format ? "it holds no samples" : "it has no format");
}

} // namespace qvoj
