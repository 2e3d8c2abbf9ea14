#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace testsupport {

// Ticks on the UI thread and keeps the longest gap between two ticks: the longest time that
// something held the thread up while the probe lived.
class UiStallProbe : public QObject {
public:
    explicit UiStallProbe(QObject* parent = nullptr);

    qint64 longestGapMs() const;

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGapMs = 0;
};

} // namespace testsupport
