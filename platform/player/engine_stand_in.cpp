/*
 * Keeps its own copy of the stored settings and turns each transport request into a change to that
 * copy. It then rebuilds the published state from the copy and tells the listener. update() builds
 * the state only from the settings and the unavailability reason, so every request produces a
 * fresh report, even one that changes nothing. Once engineUnavailable has recorded a reason,
 * requests leave the settings as they are and the status stays EngineUnavailable.
 */
#include "platform/player/engine_stand_in.h"

#include <algorithm>

namespace player {

EngineStandIn::EngineStandIn(const MediaPlayerSettings& settings, StateListener listener)
    : m_settings(settings)
    , m_listener(std::move(listener))
{
    // The stored volume may lie outside 0 to 100, so it is clamped here too; 140 becomes 100
    // before the state or a later engine sees it.
    m_settings.volume = std::clamp(m_settings.volume, 0, 100);
    // Builds the first state without calling the listener; the control shows it by reading
    // state().
    update();
}

void EngineStandIn::play()
{
    request([this] { m_settings.autoStart = true; });
}

void EngineStandIn::pause()
{
    request([this] { m_settings.autoStart = false; });
}

void EngineStandIn::stop()
{
    request([this] { m_settings.autoStart = false; });
}

void EngineStandIn::seek(double)
{
    // Nothing is open yet, so there is no position to move.
}

void EngineStandIn::setVolume(int volume)
{
    request([this, volume] { m_settings.volume = std::clamp(volume, 0, 100); });
}

void EngineStandIn::setMuted(bool muted)
{
    request([this, muted] { m_settings.mute = muted; });
}

void EngineStandIn::engineUnavailable(const QString& why)
{
    m_unavailableBecause = why;
    update();
    m_listener(m_state);
}

template <class Change>
void EngineStandIn::request(Change change)
{
    // Without an engine a request changes nothing, and the transport is shown so again.
    if (m_unavailableBecause.isEmpty())
        change();
    update();
    m_listener(m_state);
}

void EngineStandIn::update()
{
    m_state.volume = m_settings.volume;
    m_state.muted = m_settings.mute;
    m_state.errorText = m_unavailableBecause;
    if (!m_unavailableBecause.isEmpty())
        m_state.status = PlaybackStatus::EngineUnavailable;
    else
        m_state.status = m_settings.autoStart ? PlaybackStatus::Connecting : PlaybackStatus::Idle;
}

} // namespace player
