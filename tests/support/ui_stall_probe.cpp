/*
 * Measures how long the UI thread goes without running its events. A 5 ms precise timer ticks on
 * that thread, and each tick keeps the longest time since the tick before it, counted from
 * construction.
 */
#include "ui_stall_probe.h"

#include <algorithm>

namespace testsupport {

namespace {
constexpr int kTickMs = 5;
}

UiStallProbe::UiStallProbe(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &UiStallProbe::tick);
    m_timer.start();
    m_sinceTick.start();
}

qint64 UiStallProbe::longestGapMs() const
{
    // A stall still under way counts too.
    return std::max(m_longestGapMs, m_sinceTick.elapsed());
}

QString UiStallProbe::report() const
{
    return QStringLiteral("the UI thread stalled for %1 ms (limit %2 ms)").arg(longestGapMs()).arg(kUiStallLimitMs);
}

void UiStallProbe::tick()
{
    // restart() returns the time since the last tick and starts timing the next gap.
    m_longestGapMs = std::max(m_longestGapMs, m_sinceTick.restart());
}

} // namespace testsupport
