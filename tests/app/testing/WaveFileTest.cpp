// The wave files the player takes, and those it refuses with a reason.
#include "app/testing/WaveFile.h"

#include "support/ScreenTestMain.h"
#include "support/SoundFiles.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QtEndian>
#include <QtTest>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// Builds one RIFF chunk: the four-byte id, the body's length as a little-endian 32-bit number,
// then the body. A body of odd length gets one zero byte of padding that its length field leaves
// out. For example, "LIST" with "abc" gives 12 bytes, with the length field saying 3.
QByteArray chunk(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(body.size()), size);
    out.append(size, 4).append(body);
    if (body.size() % 2)
        out.append('\0');
    return out;
}

// Builds a 16-byte format body, with byte rate and block size worked out from the other fields.
// For 1 channel at 22050 Hz and 16 bits, that is 44100 and 2. Any `extra` bytes go after those 16,
// inside the same chunk, so its length covers them.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, QByteArray extra = {}) {
    QByteArray b(16, '\0');
    qToLittleEndian<quint16>(tag, b.data());
    qToLittleEndian<quint16>(channels, b.data() + 2);
    qToLittleEndian<quint32>(rate, b.data() + 4);
    qToLittleEndian<quint32>(rate * channels * bits / 8, b.data() + 8);
    qToLittleEndian<quint16>(quint16(channels * bits / 8), b.data() + 12);
    qToLittleEndian<quint16>(bits, b.data() + 14);
    return chunk("fmt ", b + extra);
}

// The RIFF length covers "WAVE" and every chunk after it, as `chunk` writes it.
QByteArray riff(const QByteArray& chunks) {
    return chunk("RIFF", "WAVE" + chunks);
}

} // namespace

class WaveFileTest : public QObject {
    Q_OBJECT

private slots:
    // A row whose sampleFormat is Unknown must be refused, with `why` as the exact reason. Any
    // other row must be played, holding `sampleBytes` bytes of samples.
    void whatIsPlayedAndWhatIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("sampleFormat"); // QAudioFormat::Unknown: refused
        QTest::addColumn<int>("sampleBytes");
        QTest::addColumn<QString>("why");
        const QByteArray four(4, '\x10');
        QByteArray extensible(24, '\0');
        // The first field of the 24 extra bytes holds 22, the count of bytes after it (24 - 2).
        qToLittleEndian<quint16>(22, extensible.data());
        qToLittleEndian<quint16>(3, extensible.data() + 8); // float inside
        QByteArray claimsTooMuch = riff(fmt(1, 1, 22050, 16) + chunk("data", four));
        // Offset 40 is the data chunk's length field: 12 bytes of RIFF header, 24 of format chunk,
        // then the 4-byte "data" id. The length now claims far more than the 4 bytes present, and
        // the row expects only those 4 to be kept.
        qToLittleEndian<quint32>(0x7ffff000, claimsTooMuch.data() + 40);

        QTest::newRow("16-bit") << riff(fmt(1, 1, 22050, 16) + chunk("data", four))
                                << int(QAudioFormat::Int16) << 4 << QString();
        // The odd-sized "LIST" body is padded, so the format chunk is only found by skipping the
        // pad byte. 8 bits maps to UInt8.
        QTest::newRow("other chunks first, odd-sized")
            << riff(chunk("LIST", "abc") + fmt(1, 2, 44100, 8) + chunk("data", four))
            << int(QAudioFormat::UInt8) << 4 << QString();
        QTest::newRow("extensible float")
            << riff(fmt(0xFFFE, 1, 48000, 32, extensible) + chunk("data", four))
            << int(QAudioFormat::Float) << 4 << QString();
        QTest::newRow("a length written before it was known")
            << claimsTooMuch << int(QAudioFormat::Int16) << 4 << QString();
        // Frames are 2 bytes here, so of 5 sample bytes only 4 are kept.
        QTest::newRow("a half frame at the end")
            << riff(fmt(1, 1, 22050, 16) + chunk("data", QByteArray(5, '\x10')))
            << int(QAudioFormat::Int16) << 4 << QString();
        QTest::newRow("compressed")
            << riff(fmt(2, 1, 22050, 4) + chunk("data", four)) << int(QAudioFormat::Unknown) << 0
            << QStringLiteral("its samples are compressed");
        QTest::newRow("24-bit") << riff(fmt(1, 1, 22050, 24) + chunk("data", QByteArray(6, 'x')))
                                << int(QAudioFormat::Unknown) << 0
                                << QStringLiteral("its sample format cannot be played");
        QTest::newRow("samples before format")
            << riff(chunk("data", four) + fmt(1, 1, 22050, 16)) << int(QAudioFormat::Unknown) << 0
            << QStringLiteral("its samples come before their format");
        QTest::newRow("no samples") << riff(fmt(1, 1, 22050, 16)) << int(QAudioFormat::Unknown) << 0
                                    << QStringLiteral("it holds no samples");
        QTest::newRow("empty") << QByteArray() << int(QAudioFormat::Unknown) << 0
                               << QStringLiteral("it is not a wave file");
        // Keeps 12 header bytes, 8 format-chunk header bytes and 6 of the 16 format body bytes.
        // The RIFF length still claims the whole file.
        QTest::newRow("cut in the format")
            << riff(fmt(1, 1, 22050, 16)).left(26) << int(QAudioFormat::Unknown) << 0
            << QStringLiteral("its format is cut short");
    }
    void whatIsPlayedAndWhatIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sampleFormat);
        QFETCH(int, sampleBytes);
        QFETCH(QString, why);
        QString reason;
        const auto wave = readWave(bytes, &reason);
        // A refused row returns early; only played rows check format and size.
        if (sampleFormat == QAudioFormat::Unknown) {
            QVERIFY(!wave);
            QCOMPARE(reason, why);
            return;
        }
        // The reason is printed if a file that should play is refused.
        QVERIFY2(wave, qPrintable(reason));
        QCOMPARE(int(wave->format.sampleFormat()), sampleFormat);
        QCOMPARE(wave->samples.size(), sampleBytes);
    }

    void theSpeechFormatIsRead() {
        TempDir dir;
        writeWave(dir.file("a.wav"), 0.5);
        // Reads back the bytes writeWave put on disk, without asking for a reason.
        const auto wave = readWave(QByteArray::fromStdString(readFile(dir.file("a.wav"))));
        QVERIFY(wave);
        QCOMPARE(wave->format.sampleRate(), 22050);
        QCOMPARE(wave->format.channelCount(), 1);
        QCOMPARE(wave->samples.size(), 22050);
    }
};

QVOJ_SCREEN_TEST(WaveFileTest)
#include "WaveFileTest.moc"
