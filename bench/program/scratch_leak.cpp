/*
 * Measures resident memory while media players are repeatedly destroyed and rebuilt against a
 * local HTTP server that serves a generated tone MP3. argv[1] sets how many players live at once.
 * Each of 200 rounds replaces one slot and waits until playback advances. At rounds 10, 100 and
 * 200 it waits for background teardowns, trims the heap and prints RSS.
 */
#include "episodes/episode_layout.h"
#include "player/background_teardown.h"
#include "player/media_player_control.h"
#include "player/media_player_settings.h"
#include "support/local_http_server.h"
#include "support/process_stats.h"
#include "support/tone_mp3.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <malloc.h>
#include <memory>
#include <vector>
using namespace testsupport;
// The running 1 ms timer keeps WaitForMoreEvents from blocking indefinitely, so done() is
// rechecked at least every millisecond. The whole process exits after 20 s without success.
static void waitFor(const std::function<bool()>& done){ QTimer t; t.start(1); QElapsedTimer c; c.start(); while(!done()){ if(c.elapsed()>20000){fprintf(stderr,"timeout\n"); exit(1);} QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);} }
int main(int argc, char** argv){
  QApplication app(argc, argv);
  LocalHttpServer server; server.setRoute("/e.mp3", {.body = makeToneMp3(60)});
  const int concurrent = atoi(argv[1]);
  const bool killBeforeEnd = true;
  std::vector<std::unique_ptr<player::MediaPlayerControl>> players(concurrent);
  auto settings = episodes::episodePlayerSettings(QString::fromLatin1(server.url("/e.mp3")));
  for (auto& p : players) { p = std::make_unique<player::MediaPlayerControl>(settings); }
  for (int i = 1; i <= 200; ++i) {
    auto& p = players[i % concurrent];
    // Resetting first destroys the old player before its replacement exists, so no more than
    // `concurrent` players are alive.
    p.reset();
    p = std::make_unique<player::MediaPlayerControl>(settings);
    waitFor([&]{ return p->state().position > 0; });
    if (i == 10 || i == 100 || i == 200) {
      waitFor([]{ return player::BackgroundTeardown::waitForAll(0); });
      malloc_trim(0);
      printf("%d: rss %lld\n", i, currentProcessStats().residentKiB); fflush(stdout);
    }
  }
}
