#pragma once

#include "platform/player/engine_stand_in.h"
#include "platform/player/media_player_settings.h"
#include "platform/player/playback_state.h"

#include <QWidget>

#include <memory>

namespace player {

class PlaybackEngine;
class TransportControls;

// The embedded media player: built from its stored settings, it opens its URL at once when told to
// start automatically and needs no call from the window that holds it. Made before the media engine
// has loaded, it takes requests and starts the engine as soon as that is there.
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
    PlaybackEngine& engine();
    void adoptEngine();
    void showState(const PlaybackState& state);

    MediaPlayerSettings m_settings;
    TransportControls* m_transport = nullptr;
    EngineStandIn m_standIn;
    std::unique_ptr<PlaybackEngine> m_engine;
};

} // namespace player
