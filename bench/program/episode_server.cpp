// Serves the benchmark's episode at every episode window's path on 127.0.0.1, from a process of its
// own so that the server's buffers stay out of the measured program's memory. Prints its origin
// ("http://127.0.0.1:<port>") on one line, then serves until it is ended.

#include "support/episode_driver.h"
#include "support/local_http_server.h"
#include "support/tone_mp3.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// A spoken episode of half an hour at 64 kbit/s (about 14 MiB); a tone repeated frame for frame
// is a valid constant-bit-rate stream and quick to make.
constexpr double kToneSeconds = 60;
constexpr int kToneRepeats = 30;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testsupport::LocalHttpServer server;
    const QByteArray episode = testsupport::makeToneMp3(kToneSeconds).repeated(kToneRepeats);
    for (const testsupport::EpisodeWindowClass& episodeClass : testsupport::episodeWindowClasses())
        server.setRoute(testsupport::pathOnFileHost(episodeClass.row), {.body = episode});
    std::printf("%s\n", server.url("").constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
