// What a server may send in place of an MP3, or around one: nothing of it is followed or opened,
// only MPEG audio is played, and no amount of anything else costs memory.
#include "tests/player/stream_fault_check.h"

#include "tests/support/tone_mp3.h"

#include <QTest>

using namespace testsupport;

class PlayerStreamContentTest : public QObject {
    Q_OBJECT

private slots:
    // Two groups of rows: small bodies that must be refused with the no-audio cause, and large
    // generated streams, each added once plain and once gzip-encoded, so every name in the second
    // group appears twice.
    void content_data();
    void content() { QFETCH(StreamCase, streamCase); checkStream(streamCase); }
};

void PlayerStreamContentTest::content_data()
{
    QTest::addColumn<StreamCase>("streamCase");
    const QString noAudio = QStringLiteral("The stream holds no playable audio.");
    // Every row built here expects failure with noAudio as the cause; checkStream swaps "{inner}"
    // for the URL of a playable MP3 on the same server and fails the row if that URL is ever
    // requested.
    const auto refused = [&](const char* name, const QByteArray& body, const QByteArray& contentType) {
        QTest::newRow(name) << StreamCase{.route = {.body = body, .contentType = contentType}, .outcome = Outcome::Fails,
                                          .cause = noAudio};
    };
    // About 10 KB of HTML sent as audio/mpeg: the content type alone must not make the body count
    // as audio.
    refused("bytes that are not MP3", QByteArray("<html>this is not an MP3</html>\n").repeated(300), "audio/mpeg");
    refused("empty file", QByteArray(), "audio/mpeg");
    refused("M3U playlist", "#EXTM3U\n#EXTINF:3,inner\n{inner}\n", "audio/x-mpegurl");
    refused("PLS playlist", "[playlist]\nFile1={inner}\nNumberOfEntries=1\nVersion=2\n", "audio/x-scpls");
    refused("EDL", "# mpv EDL v0\n{inner}\n", "audio/mpeg");
    refused("HLS", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXTINF:3.0,\n{inner}\n#EXT-X-ENDLIST\n",
            "application/vnd.apple.mpegurl");
    refused("plain-text list of URLs", "{inner}\n", "text/plain");

    // Made by the server as it sends them: far more than a player could hold.
    constexpr qint64 kMiB = 1024 * 1024;
    // The tone lasts kToneSeconds, so a PlaysThrough row can check that playback got near its end.
    const QByteArray tone = makeToneMp3(kToneSeconds);
    // The head declares a 255 MiB picture; each route that uses it places its zeros right after
    // the head, so those zeros become the picture's body.
    const QByteArray pictureHead = id3PictureTagHead(255 * kMiB);
    const Route zerosAfterAudio{.body = tone, .zeros = {.at = tone.size(), .bytes = 256 * kMiB}};
    const Route hugePicture{.body = pictureHead + tone, .zeros = {.at = pictureHead.size(), .bytes = 255 * kMiB}};
    // 511 MiB is the 255 MiB picture plus 256 MiB more zeros, and no audio at all.
    const Route pictureThenZeros{.body = pictureHead, .zeros = {.at = pictureHead.size(), .bytes = 511 * kMiB}};
    // 200 MiB is less than the 255 MiB the head declares, so the file ends inside the tag.
    const Route pictureCutShort{.body = pictureHead, .zeros = {.at = pictureHead.size(), .bytes = 200 * kMiB}};
    // No body, and the zeros start at offset 0, so the stream is nothing but zeros.
    const Route zerosOnly{.zeros = {.bytes = 256 * kMiB}};
    for (const bool gzip : {false, true}) {
        const auto row = [&](const char* name, Route route, Outcome outcome, const QString& cause = {}) {
            // The route is taken by value, so setting gzip here leaves the shared Route constants
            // unchanged for the next pass of the loop.
            route.gzip = gzip;
            QTest::newRow(qPrintable(QString::fromLatin1(name) + (gzip ? QStringLiteral(", gzip-encoded") : QString())))
                << StreamCase{.route = route, .outcome = outcome, .cause = cause};
        };
        row("MP3, then 256 MiB of zeros", zerosAfterAudio, Outcome::PlaysThrough);
        row("255 MiB cover picture, then MP3", hugePicture, Outcome::PlaysThrough);
        row("255 MiB cover picture, then only zeros", pictureThenZeros, Outcome::Fails, noAudio);
        row("cover picture cut short by the end of the file", pictureCutShort, Outcome::Fails, noAudio);
        row("256 MiB of zeros", zerosOnly, Outcome::Fails, noAudio);
    }
}

QTEST_MAIN(PlayerStreamContentTest)
#include "player_stream_content_test.moc"
