#pragma once

#include "media_player_settings.h"
#include "playback_state.h"

#include <QWidget>

#include <memory>

namespace player {

class MpvEngine;
class TransportControls;

// The embedded media player: built from its stored settings, it opens its URL at once when told to
// start automatically and needs no call from the window that holds it.
class MediaPlayerControl : public QWidget {
    Q_OBJECT

public:
    explicit MediaPlayerControl(const MediaPlayerSettings& settings, QWidget* parent = nullptr);
    // Silences the player and returns at once; the engine's final teardown runs off the UI thread.
    ~MediaPlayerControl() override;

    PlaybackState state() const;
    QSize sizeHint() const override;

signals:
    void stateChanged(const player::PlaybackState& state);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showState(const PlaybackState& state);

    MediaPlayerSettings m_settings;
    std::unique_ptr<MpvEngine> m_engine;
    TransportControls* m_transport = nullptr;
};

} // namespace player
