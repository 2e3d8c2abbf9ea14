// What a server may send in place of an MP3: nothing of it is played, followed or opened.
#include "stream_fault_check.h"

#include <QTest>

using namespace testsupport;

class PlayerStreamContentTest : public QObject {
    Q_OBJECT

private slots:
    void content_data();
    void content() { QFETCH(StreamCase, streamCase); checkStream(streamCase); }
};

void PlayerStreamContentTest::content_data()
{
    QTest::addColumn<StreamCase>("streamCase");
    const auto row = [](const char* name, const QByteArray& body, const QByteArray& contentType) {
        QTest::newRow(name) << StreamCase{.route = {.body = body, .contentType = contentType}, .outcome = Outcome::Fails};
    };

    row("bytes that are not MP3", QByteArray("<html>this is not an MP3</html>\n").repeated(300), "audio/mpeg");
    row("empty file", QByteArray(), "audio/mpeg");
    row("M3U playlist", "#EXTM3U\n#EXTINF:3,inner\n{inner}\n", "audio/x-mpegurl");
    row("PLS playlist", "[playlist]\nFile1={inner}\nNumberOfEntries=1\nVersion=2\n", "audio/x-scpls");
    row("EDL", "# mpv EDL v0\n{inner}\n", "audio/mpeg");
    row("HLS", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXTINF:3.0,\n{inner}\n#EXT-X-ENDLIST\n",
        "application/vnd.apple.mpegurl");
    row("plain-text list of URLs", "{inner}\n", "text/plain");
}

QTEST_MAIN(PlayerStreamContentTest)
#include "player_stream_content_test.moc"
