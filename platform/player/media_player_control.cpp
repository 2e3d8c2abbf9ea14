#include "media_player_control.h"

#include "mpv_engine.h"
#include "transport_controls.h"

#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace player {

namespace {

// The stored size is in 0.01 mm; the toolkit lays out at 96 logical dots per inch.
constexpr double kHimetricPerInch = 2540.0;
constexpr double kLogicalDpi = 96.0;

int pixelsFromHimetric(int32_t himetric)
{
    return static_cast<int>(std::lround(himetric * kLogicalDpi / kHimetricPerInch));
}

struct UiMode {
    const char* name;
    bool showsTransport;
    bool showsControl;
};

// "full" has no video area to offer for sound, so it shows the same transport as "mini".
constexpr std::array kUiModes{
    UiMode{"full", true, true},
    UiMode{"mini", true, true},
    UiMode{"custom", true, true},
    UiMode{"none", false, true},
    UiMode{"invisible", false, false},
};

UiMode uiModeNamed(const QString& name)
{
    const auto mode = std::find_if(kUiModes.begin(), kUiModes.end(), [&](const UiMode& m) {
        return name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0;
    });
    return mode != kUiModes.end() ? *mode : kUiModes.front();
}

bool isUnderWay(PlaybackStatus status)
{
    return status == PlaybackStatus::Connecting || status == PlaybackStatus::Buffering
        || status == PlaybackStatus::Playing;
}

} // namespace

MediaPlayerControl::MediaPlayerControl(const MediaPlayerSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_engine(std::make_unique<MpvEngine>(settings))
    , m_transport(new TransportControls(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_transport);

    const UiMode mode = uiModeNamed(settings.uiMode);
    m_transport->setVisible(mode.showsTransport);
    if (!mode.showsControl)
        setVisible(false);
    setEnabled(settings.enabled);

    MpvEngine* engine = m_engine.get();
    connect(m_transport, &TransportControls::playRequested, engine, &MpvEngine::play);
    connect(m_transport, &TransportControls::pauseRequested, engine, &MpvEngine::pause);
    connect(m_transport, &TransportControls::stopRequested, engine, &MpvEngine::stop);
    connect(m_transport, &TransportControls::seekRequested, engine, &MpvEngine::seek);
    connect(m_transport, &TransportControls::volumeRequested, engine, &MpvEngine::setVolume);
    connect(m_transport, &TransportControls::muteRequested, engine, &MpvEngine::setMuted);
    connect(engine, &MpvEngine::stateChanged, this, &MediaPlayerControl::showState);

    m_transport->showState(engine->state());
    if (settings.autoStart)
        engine->play();
}

MediaPlayerControl::~MediaPlayerControl() = default;

PlaybackState MediaPlayerControl::state() const
{
    return m_engine->state();
}

QSize MediaPlayerControl::sizeHint() const
{
    return {pixelsFromHimetric(m_settings._cx), pixelsFromHimetric(m_settings._cy)};
}

void MediaPlayerControl::showState(const PlaybackState& state)
{
    m_transport->showState(state);
    emit stateChanged(state);
}

void MediaPlayerControl::contextMenuEvent(QContextMenuEvent* event)
{
    // Taken here either way, so the window underneath never offers a menu of its own.
    event->accept();
    if (!m_settings.enableContextMenu)
        return;

    const PlaybackState current = state();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MpvEngine* engine = m_engine.get();
    if (isUnderWay(current.status))
        menu->addAction(tr("Pause"), engine, &MpvEngine::pause);
    else
        menu->addAction(tr("Play"), engine, &MpvEngine::play);
    menu->addAction(tr("Stop"), engine, &MpvEngine::stop);
    menu->addAction(current.muted ? tr("Unmute") : tr("Mute"), engine,
                    [engine, muted = current.muted] { engine->setMuted(!muted); });
    menu->popup(event->globalPos());
}

void MediaPlayerControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient panel(0, 0, 0, height());
    panel.setColorAt(0.0, QColor(0x2e, 0x33, 0x3d));
    panel.setColorAt(1.0, QColor(0x18, 0x1b, 0x21));
    painter.fillRect(rect(), panel);
    painter.setPen(QColor(0x45, 0x4c, 0x59));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(QColor(0x0b, 0x0d, 0x10));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace player
