#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace testsupport {

// The longest stall a test lets pass. It guards against one fault: the UI thread waiting on the
// network, in a read or in an engine's teardown, which holds it for seconds (a name lookup that gets
// no answer: ten; a stalled read: up to the 15-s network timeout). A loaded machine holds a healthy
// UI thread for well under a second (at most 0.72 s seen in the sanitizer build with every CPU busy).
// Tight figures belong to bench/.
inline constexpr qint64 kUiStallLimitMs = 2500;

// Ticks on the UI thread and keeps the longest gap between two ticks: the longest time that
// something held the thread up while the probe lived.
class UiStallProbe : public QObject {
public:
    explicit UiStallProbe(QObject* parent = nullptr);

    qint64 longestGapMs() const;
    // Held up for longer than kUiStallLimitMs while the probe lived.
    bool sawStall() const { return longestGapMs() > kUiStallLimitMs; }
    // What it saw, for a failing test to say.
    QString report() const;

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGapMs = 0;
};

} // namespace testsupport
