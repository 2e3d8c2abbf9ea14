/*
 * Gives the soak test its view of the episode windows: a table describing each episode's window,
 * menu button, catalogue row and lookup function; ways to find a window's player and buttons;
 * mouse clicks at window positions; and a count of this process's threads read from /proc.
 */
#include "tests/support/episode_driver.h"

#include "episodes/episode_forms.h"
#include "platform/player/media_player_control.h"
#include "platform/toolkit/form_window.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace testsupport {

namespace {

// What Qt names a thread pool's worker threads.
const QByteArray kPoolWorkerName = "Thread (pooled)";

// For number 3, this gives the menu button "Command3" and catalogue()[2], because the catalogue
// counts from zero and episode numbers from one.
template <class EpisodeClass>
EpisodeWindowClass episodeWindowClass()
{
    constexpr int number = EpisodeClass::kNumber;
    return {episodes::windowClassName(number), QStringLiteral("Command%1").arg(number), episodes::catalogue()[number - 1],
            windowOf<EpisodeClass>};
}

} // namespace

const std::array<EpisodeWindowClass, episodes::kEpisodeCount>& episodeWindowClasses()
{
    using namespace episodes;
    // Built once at the first call and returned by reference afterwards; index i holds the episode
    // numbered i + 1.
    static const std::array<EpisodeWindowClass, kEpisodeCount> classes{{
        episodeWindowClass<Episode01>(),
        episodeWindowClass<Episode02>(),
        episodeWindowClass<Episode03>(),
        episodeWindowClass<Episode04>(),
        episodeWindowClass<Episode05>(),
        episodeWindowClass<Episode06>(),
        episodeWindowClass<Episode07>(),
        episodeWindowClass<Episode08>(),
        episodeWindowClass<Episode09>(),
        episodeWindowClass<Episode10>(),
        episodeWindowClass<Episode11>(),
        episodeWindowClass<Episode12>(),
    }};
    return classes;
}

player::MediaPlayerControl* playerOf(const toolkit::FormWindow* window)
{
    // Null when the window is null, or when the named child is missing or is not a media player
    // control.
    return window ? qobject_cast<player::MediaPlayerControl*>(window->childControl(QStringLiteral("WindowsMediaPlayer1")))
                  : nullptr;
}

QByteArray pathOnFileHost(const episodes::EpisodeRow& row)
{
    // "https://host/path": the path starts at the first slash after the scheme's two.
    const qsizetype slash = row.mediaLocation.indexOf(QLatin1Char('/'), QStringLiteral("https://").size());
    return row.mediaLocation.mid(slash).toLatin1();
}

void clickAt(QWidget* window, QPoint position)
{
    // The position is in window coordinates; the deepest child under it gets the click, or the
    // window itself if none is there, at the same point mapped into the target's coordinates.
    QWidget* target = window->childAt(position);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, position));
}

bool clickButton(const toolkit::FormWindow* window, const QString& name)
{
    auto* button = window ? qobject_cast<QPushButton*>(window->childControl(name)) : nullptr;
    // A missing window, a missing child or one that is not a push button gives false, for the
    // caller to report.
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

ThreadCensus threadCensus()
{
    ThreadCensus census;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread may end between the listing and the read; then it is no longer there to count.
        if (!name.open(QIODevice::ReadOnly))
            continue;
        ++census.all;
        // The comm file ends in a newline, which trimmed() removes before the name is compared.
        if (name.readAll().trimmed() == kPoolWorkerName)
            ++census.poolWorkers;
    }
    return census;
}

} // namespace testsupport
