#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <array>

#include "episodes/episode_catalogue.h"
#include "platform/toolkit/window_operations.h"

class QWidget;

namespace toolkit {
class FormWindow;
}

namespace player {
class MediaPlayerControl;
}

namespace testsupport {

// The program's own windows driven in-process as a listener drives them: through the menu's
// buttons and real mouse clicks, one table row per episode window class.

// The visible strip of an episode window's reload icon, in client pixels.
inline constexpr QPoint kReloadStrip{300, 430};

struct EpisodeWindowClass {
    QString windowClass;
    // The menu's button that shows the class: Command1 shows Episode01, and so on.
    QString menuButton;
    const episodes::EpisodeRow& row;
    // The loaded window of the class's default instance, or null.
    toolkit::FormWindow* (*window)();
};

// In catalogue order.
const std::array<EpisodeWindowClass, episodes::kEpisodeCount>& episodeWindowClasses();

template <class FormClass>
toolkit::FormWindow* windowOf()
{
    const toolkit::DefaultInstanceSlot<FormClass>& slot = toolkit::DefaultInstance<FormClass>();
    return slot.isEmpty() ? nullptr : slot->window();
}

player::MediaPlayerControl* playerOf(const toolkit::FormWindow* window);

// Where the player asks the file host for the row's episode: the media location without its origin.
QByteArray pathOnFileHost(const episodes::EpisodeRow& row);

// A press and release at a point of the window, given to whichever widget lies on top there.
void clickAt(QWidget* window, QPoint position);
// Clicks the named push button of a window; false when it has none.
bool clickButton(const toolkit::FormWindow* window, const QString& name);

// Threads of this process now, and how many of them belong to a thread pool (named by Qt so):
// once the pools' jobs are done, those are idle workers that expire by themselves.
struct ThreadCensus {
    int all = 0;
    int poolWorkers = 0;
};
ThreadCensus threadCensus();

} // namespace testsupport
