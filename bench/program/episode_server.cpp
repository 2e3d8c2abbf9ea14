// Serves the benchmark's episode at every episode window's path on 127.0.0.1, from a process of its
// own so that the server's buffers stay out of the measured program's memory. Also serves what a
// hostile file host might send in its place, at every path below "/<body>/" of a second origin:
//   short-tone          a valid MP3 of a few seconds, the measure for the two below
//   tone-then-zeros     the same MP3 followed by 1 GiB of zero bytes
//   huge-picture        an ID3v2 tag holding one picture of about 256 MiB, then the same MP3
// Prints the two origins ("http://127.0.0.1:<port>"), one a line, then serves until it is ended.

#include "bench/program/generated_body_server.h"

#include "tests/support/episode_driver.h"
#include "tests/support/local_http_server.h"
#include "tests/support/tone_mp3.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// A spoken episode of half an hour at 64 kbit/s (about 14 MiB); a tone repeated frame for frame
// is a valid constant-bit-rate stream and quick to make.
constexpr double kToneSeconds = 60;
constexpr int kToneRepeats = 30;
constexpr double kShortToneSeconds = 5;
constexpr qint64 kZeroBytes = qint64(1) << 30;
// An ID3v2 tag's size field holds 28 bits.
constexpr qint64 kLargestTagBytes = (qint64(1) << 28) - 1;
constexpr qint64 kFrameHeadBytes = 10;

QByteArray bigEndian(quint32 value, int bitsPerByte)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= bitsPerByte)
        bytes[i] = char(value & ((1u << bitsPerByte) - 1));
    return bytes;
}

// An ID3v2.3 tag as large as a tag can be, filled by one front-cover JPEG picture frame, before the tone.
bench::GeneratedBody hugePictureThenTone(const QByteArray& tone)
{
    // Text encoding, MIME type, picture type (front cover), empty description, then the picture's
    // first bytes: a JPEG start-of-image marker.
    const QByteArray pictureHead = QByteArray("\0image/jpeg\0\x03\0", 14) + "\xFF\xD8";
    const qint64 frameBytes = kLargestTagBytes - kFrameHeadBytes;
    const QByteArray tagHead = "ID3" + QByteArray("\x03\0\0", 3) + bigEndian(quint32(kLargestTagBytes), 7);
    const QByteArray frameHead = "APIC" + bigEndian(quint32(frameBytes), 8) + QByteArray(2, '\0');
    return bench::GeneratedBody()
        .append(tagHead + frameHead + pictureHead)
        .appendZeros(frameBytes - pictureHead.size())
        .append(tone);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testsupport::LocalHttpServer server;
    const QByteArray episode = testsupport::makeToneMp3(kToneSeconds).repeated(kToneRepeats);
    for (const testsupport::EpisodeWindowClass& episodeClass : testsupport::episodeWindowClasses())
        server.setRoute(testsupport::pathOnFileHost(episodeClass.row), {.body = episode});

    bench::GeneratedBodyServer hostileServer;
    const QByteArray shortTone = testsupport::makeToneMp3(kShortToneSeconds);
    hostileServer.setBody("short-tone", bench::GeneratedBody().append(shortTone));
    hostileServer.setBody("tone-then-zeros", bench::GeneratedBody().append(shortTone).appendZeros(kZeroBytes));
    hostileServer.setBody("huge-picture", hugePictureThenTone(shortTone));

    std::printf("%s\n%s\n", server.url("").constData(), hostileServer.origin().constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
