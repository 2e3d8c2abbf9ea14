// Serves the benchmark's episode at every episode window's path on 127.0.0.1, from a process of its
// own so that the server's buffers stay out of the measured program's memory. Also serves what a
// hostile file host might send in its place, each from an origin of its own at every episode path:
//   short-tone          a valid MP3 of a few seconds, the measure for the two below
//   tone-then-zeros     the same MP3 followed by 1 GiB of zero bytes
//   huge-picture        an ID3v2 tag holding one picture of 255 MiB, then the same MP3
// Prints the episode origin and then each hostile body's name and origin ("http://127.0.0.1:<port>"),
// one a line, then serves until it is ended. The zero bytes are made as they are sent.

#include "tests/support/episode_driver.h"
#include "tests/support/local_http_server.h"
#include "tests/support/tone_mp3.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A spoken episode of half an hour at 64 kbit/s (about 14 MiB); a tone repeated frame for frame
// is a valid constant-bit-rate stream and quick to make.
constexpr double kToneSeconds = 60;
constexpr int kToneRepeats = 30;
constexpr double kShortToneSeconds = 5;
constexpr qint64 kZeroBytes = qint64(1) << 30;
// The largest picture an ID3v2 tag's 28-bit size leaves room for, in whole MiB.
constexpr qint64 kPictureBytes = qint64(255) << 20;

struct HostileBody {
    const char* name;
    testsupport::Route route;
};

void serveAtEveryEpisodePath(testsupport::LocalHttpServer& server, const testsupport::Route& route)
{
    for (const testsupport::EpisodeWindowClass& episodeClass : testsupport::episodeWindowClasses())
        server.setRoute(testsupport::pathOnFileHost(episodeClass.row), route);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testsupport::LocalHttpServer server;
    serveAtEveryEpisodePath(server, {.body = testsupport::makeToneMp3(kToneSeconds).repeated(kToneRepeats)});
    std::printf("%s\n", server.url("").constData());

    const QByteArray shortTone = testsupport::makeToneMp3(kShortToneSeconds);
    const QByteArray pictureHead = testsupport::id3PictureTagHead(kPictureBytes);
    const HostileBody bodies[] = {
        {"short-tone", {.body = shortTone}},
        {"tone-then-zeros", {.body = shortTone, .zeros = {.at = shortTone.size(), .bytes = kZeroBytes}}},
        {"huge-picture", {.body = pictureHead + shortTone, .zeros = {.at = pictureHead.size(), .bytes = kPictureBytes}}},
    };
    std::vector<std::unique_ptr<testsupport::LocalHttpServer>> hostileServers;
    for (const HostileBody& body : bodies) {
        auto& hostile = *hostileServers.emplace_back(std::make_unique<testsupport::LocalHttpServer>());
        serveAtEveryEpisodePath(hostile, body.route);
        std::printf("%s %s\n", body.name, hostile.url("").constData());
    }
    std::fflush(stdout);
    return QCoreApplication::exec();
}
