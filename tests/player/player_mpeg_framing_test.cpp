// The stream reader's view of MPEG audio: where a leading ID3v2 tag ends, how long a frame is, and
// where a stream stops holding audio, checked on byte buffers.
#include "platform/player/stream/mpeg_audio_framing.h"
#include "tests/support/tone_mp3.h"

#include <QTest>

#include <optional>

using namespace player::stream;

namespace {

// Bytes the guard lets through while it finds no frame; the guard rows expect exactly this many
// bytes of junk to pass before the guard is exhausted, and exhaustion to show only once a byte
// beyond them arrives.
constexpr int64_t kLimit = 4096;

// Views the array's own storage without copying, so the span is valid only while that array lives;
// in walk the temporary from mid lasts to the end of the pass call's full expression, which is
// long enough.
std::span<const uint8_t> bytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// Lays out a 32-bit header big-endian, as it appears in a stream: 0xFFFB9064 becomes FF FB 90 64.
QByteArray header(uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// A frame with the given header and a body of zeros.
QByteArray frame(uint32_t value)
{
    // The length is dereferenced unchecked, so only headers with a known length may be given;
    // 0xFFFB9064 gives 417 bytes, the 4 of the header and 413 zeros.
    return header(value) + QByteArray(*mpegAudioFrameLength(value) - 4, '\0');
}

struct Verdict {
    std::size_t passed = 0;
    bool exhausted = false;
    bool heardAudio = false;
};

// Feeds the stream to a fresh guard in reads of piece bytes, the last one shorter when the size is
// not a multiple, and sums what each read lets through; the two flags are read only after the last
// read.
Verdict walk(const QByteArray& stream, qsizetype piece)
{
    MpegFrameGuard guard(kLimit);
    Verdict verdict;
    for (qsizetype at = 0; at < stream.size(); at += piece)
        verdict.passed += guard.pass(bytesOf(stream.mid(at, piece)));
    verdict.exhausted = guard.exhausted();
    verdict.heardAudio = guard.heardAudio();
    return verdict;
}

} // namespace

class PlayerMpegFramingTest : public QObject {
    Q_OBJECT

private slots:
    void tagLength_data();
    void tagLength();
    void frameLength_data();
    void frameLength();
    void guard_data();
    void guard();
    void restartLooksForFramesAfresh();
};

void PlayerMpegFramingTest::tagLength_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("length");
    // The four size bytes are syncsafe, seven bits each: 0x02, 0x01 gives 2 × 128 + 1 = 257, and
    // the 10-byte header is added.
    QTest::newRow("ID3v2.3") << QByteArray("ID3\x03\x00\x00\x00\x00\x02\x01", 10) << qint64(10 + 257);
    // Four 0x7F bytes give 2^28 − 1 = 0x0FFFFFFF, the largest size that seven-bit bytes can hold.
    QTest::newRow("largest size") << QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) << qint64(10 + 0x0FFFFFFF);
    // Flag 0x10 marks a 10-byte footer in ID3v2.4, so the length is 10 header + 10 body + 10
    // footer.
    QTest::newRow("ID3v2.4 with footer") << QByteArray("ID3\x04\x00\x10\x00\x00\x00\x0A", 10) << qint64(10 + 10 + 10);
    QTest::newRow("cover picture head") << testsupport::id3PictureTagHead(1000).left(10) << qint64(10 + 10 + 14 + 1000);
    // From here on no tag is expected: a wrong magic, a size byte using its eighth bit, an
    // impossible version or an audio frame header all give -1.
    QTest::newRow("not a tag") << QByteArray("ID4\x03\x00\x00\x00\x00\x02\x01", 10) << qint64(-1);
    QTest::newRow("size byte with its top bit") << QByteArray("ID3\x03\x00\x00\x00\x00\x80\x01", 10) << qint64(-1);
    QTest::newRow("version 0xFF") << QByteArray("ID3\xFF\x00\x00\x00\x00\x02\x01", 10) << qint64(-1);
    QTest::newRow("frame sync") << header(0xFFFB9064) + QByteArray(6, '\0') << qint64(-1);
}

void PlayerMpegFramingTest::tagLength()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, length);
    // first<> makes a fixed-size view and needs at least that many bytes; every row supplies ten,
    // the length of an ID3v2 header.
    const std::optional<int64_t> found = id3v2TagLength(bytesOf(head).first<kId3v2HeaderBytes>());
    QCOMPARE(found.value_or(-1), length);
}

void PlayerMpegFramingTest::frameLength_data()
{
    QTest::addColumn<uint>("header");
    QTest::addColumn<int>("length");
    // An MPEG-1 layer III frame holds 144 × bitrate / sample rate bytes, truncated: 144 × 128000 /
    // 44100 = 417.96 gives 417, and the padding bit in the next row adds one byte.
    QTest::newRow("MPEG-1 layer III, 128 kbit/s, 44.1 kHz") << 0xFFFB9064u << 417;
    QTest::newRow("the same, padded") << 0xFFFB9264u << 418;
    QTest::newRow("MPEG-1 layer III, 64 kbit/s, 48 kHz, no CRC") << 0xFFFB54C4u << 192;
    // MPEG-2 and MPEG-2.5 layer III use 72 instead of 144: 72 × 64000 / 22050 gives 208, and 72 ×
    // 8000 / 8000 gives 72.
    QTest::newRow("MPEG-2 layer III, 64 kbit/s, 22.05 kHz") << 0xFFF38064u << 208;
    QTest::newRow("MPEG-2.5 layer III, 8 kbit/s, 8 kHz") << 0xFFE31864u << 72;
    QTest::newRow("MPEG-1 layer II, 192 kbit/s, 48 kHz") << 0xFFFDA464u << 576;
    QTest::newRow("MPEG-1 layer I, 448 kbit/s, 32 kHz") << 0xFFFFE864u << 672;
    // Headers from here on carry a field with no fixed length or no meaning, or lack the sync
    // bits, so no length is expected.
    QTest::newRow("free format") << 0xFFFB0064u << -1;
    QTest::newRow("bad bitrate") << 0xFFFBF064u << -1;
    QTest::newRow("reserved sample rate") << 0xFFFB9C64u << -1;
    QTest::newRow("reserved version") << 0xFFEB9064u << -1;
    QTest::newRow("reserved layer") << 0xFFF99064u << -1;
    QTest::newRow("no sync") << 0xFFDB9064u << -1;
    QTest::newRow("zeros") << 0x00000000u << -1;
}

void PlayerMpegFramingTest::frameLength()
{
    QFETCH(uint, header);
    QFETCH(int, length);
    QCOMPARE(mpegAudioFrameLength(header).value_or(-1), length);
}

void PlayerMpegFramingTest::guard_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("passed");
    QTest::addColumn<bool>("exhausted");
    QTest::addColumn<bool>("heardAudio");

    const QByteArray tone = testsupport::makeToneMp3(1.0);
    const QByteArray zeros(3 * kLimit, '\0');
    const QByteArray text = QByteArray("<html>no audio here</html>\n").repeated(200);
    const int limit = static_cast<int>(kLimit);
    // A whole MP3 passes untouched and counts as audio.
    QTest::newRow("MP3") << tone << int(tone.size()) << false << true;
    QTest::newRow("MP3, then zeros") << tone + zeros << int(tone.size()) + limit << true << true;
    QTest::newRow("zeros") << zeros << limit << true << false;
    QTest::newRow("text shorter than the bound") << text.left(limit) << limit << false << false;
    // The bound counts every byte after a frame up to the next one's header, the header's own included.
    QTest::newRow("zeros within the bound between MP3s") << tone + zeros.left(limit - 4) + tone
                                                         << int(2 * tone.size()) + limit - 4 << false << true;
    // The two frames pass and start the bound afresh, so 100 + 834 + 4096 bytes go through; two
    // frames in a row are still not expected to count as audio.
    QTest::newRow("two frames among zeros")
        << zeros.left(100) + frame(0xFFFB9064) + frame(0xFFFB9064) + zeros
        << 100 + 2 * 417 + limit << true << false;
    // Three back-to-back frames are what the rows expect to count as audio.
    QTest::newRow("three frames in a row") << frame(0xFFFB9064).repeated(3) << 3 * 417 << false << true;
    // A stray byte after every frame means no frame is followed directly by another: all 5 × 418
    // bytes pass within the bound, but no audio is heard.
    QTest::newRow("frames with gaps") << (frame(0xFFFB9064) + "x").repeated(5) << 5 * 418 << false << false;
}

void PlayerMpegFramingTest::guard()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, passed);
    QFETCH(bool, exhausted);
    QFETCH(bool, heardAudio);
    // However the stream is cut into reads, the verdict is the same.
    for (const qsizetype piece : {qsizetype(1), qsizetype(1000), stream.size()}) {
        const Verdict verdict = walk(stream, piece);
        QCOMPARE(verdict.passed, static_cast<std::size_t>(passed));
        QCOMPARE(verdict.exhausted, exhausted);
        QCOMPARE(verdict.heardAudio, heardAudio);
    }
}

void PlayerMpegFramingTest::restartLooksForFramesAfresh()
{
    MpegFrameGuard guard(kLimit);
    const QByteArray zeros(2 * kLimit, '\0');
    // The bound lets through 4096 of the 8192 zeros and then exhausts the guard, which passes
    // nothing more until restart.
    QCOMPARE(guard.pass(bytesOf(zeros)), static_cast<std::size_t>(kLimit));
    QVERIFY(guard.exhausted());
    QCOMPARE(guard.pass(bytesOf(zeros)), std::size_t(0));

    // After a seek into the middle of a frame, the walk finds the frames that follow.
    guard.restart();
    QVERIFY(!guard.exhausted());
    // Cutting 200 bytes off four 417-byte frames leaves 1468 bytes that start mid-frame; all of
    // them pass, and the three whole frames after the cut count as audio.
    const QByteArray frames = frame(0xFFFB9064).repeated(4).mid(200);
    QCOMPARE(guard.pass(bytesOf(frames)), static_cast<std::size_t>(frames.size()));
    QVERIFY(guard.heardAudio());
}

// No application object is made: every check runs on plain byte buffers.
QTEST_APPLESS_MAIN(PlayerMpegFramingTest)
#include "player_mpeg_framing_test.moc"
