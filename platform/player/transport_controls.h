#pragma once

#include "platform/player/playback_state.h"

#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace player {

// The compact transport: it sends the listener's requests out and draws the state it is given.
// It owns no engine.
class TransportControls : public QWidget {
    Q_OBJECT

public:
    explicit TransportControls(QWidget* parent = nullptr);

    void showState(const PlaybackState& state);

signals:
    void playRequested();
    void pauseRequested();
    void stopRequested();
    void seekRequested(double seconds);
    void volumeRequested(int volume);
    void muteRequested(bool muted);

private:
    void onPlayPauseClicked();
    void onSeekAction(int action);
    void showTimes();

    QToolButton* m_playPause = nullptr;
    QToolButton* m_stop = nullptr;
    QSlider* m_seek = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_total = nullptr;
    QToolButton* m_mute = nullptr;
    QSlider* m_volume = nullptr;
    QLabel* m_status = nullptr;
    PlaybackState m_state;
};

} // namespace player
