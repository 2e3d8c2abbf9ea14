#include "platform/player/media_player_control.h"

#include "platform/player/engine_loader.h"
#include "platform/player/transport_controls.h"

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
    // The default width of 8890 gives 8890 * 96 / 2540 = 336 pixels; the height of 2461 gives
    // about 93.01, which rounds to 93.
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
    // A name that is unknown or empty falls back to the first entry, full, which shows both the
    // transport and the control.
    return mode != kUiModes.end() ? *mode : kUiModes.front();
}

bool isUnderWay(PlaybackStatus status)
{
    // Idle, paused, stopped, finished, failed and unavailable all count as not under way, so the
    // context menu offers Play for them.
    return status == PlaybackStatus::Connecting || status == PlaybackStatus::Buffering
        || status == PlaybackStatus::Playing;
}

} // namespace

MediaPlayerControl::MediaPlayerControl(const MediaPlayerSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_transport(new TransportControls(this))
    , m_standIn(settings, [this](const PlaybackState& state) { showState(state); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_transport);

    const UiMode mode = uiModeNamed(settings.uiMode);
    m_transport->setVisible(mode.showsTransport);
    // invisible hides the whole widget, while none hides only the transport and leaves the painted
    // panel showing.
    if (!mode.showsControl)
        setVisible(false);
    setEnabled(settings.enabled);

    connect(m_transport, &TransportControls::playRequested, this, [this] { engine().play(); });
    connect(m_transport, &TransportControls::pauseRequested, this, [this] { engine().pause(); });
    connect(m_transport, &TransportControls::stopRequested, this, [this] { engine().stop(); });
    connect(m_transport, &TransportControls::seekRequested, this, [this](double seconds) { engine().seek(seconds); });
    connect(m_transport, &TransportControls::volumeRequested, this, [this](int volume) { engine().setVolume(volume); });
    connect(m_transport, &TransportControls::muteRequested, this, [this](bool muted) { engine().setMuted(muted); });
    m_transport->showState(m_standIn.state());

    EngineLoader& loader = EngineLoader::instance();
    loader.start();
    // If loading has already ended, whether it succeeded or failed, adoptEngine runs now.
    // Otherwise it runs on the first settled signal, and the single-shot connection is then
    // dropped.
    if (loader.stage() == EngineLoader::Stage::Loading)
        connect(&loader, &EngineLoader::settled, this, &MediaPlayerControl::adoptEngine, Qt::SingleShotConnection);
    else
        adoptEngine();
}

MediaPlayerControl::~MediaPlayerControl() = default;

PlaybackState MediaPlayerControl::state() const
{
    return m_engine ? m_engine->state() : m_standIn.state();
}

QSize MediaPlayerControl::sizeHint() const
{
    return {pixelsFromHimetric(m_settings._cx), pixelsFromHimetric(m_settings._cy)};
}

PlaybackEngine& MediaPlayerControl::engine()
{
    return m_engine ? *m_engine : m_standIn;
}

void MediaPlayerControl::adoptEngine()
{
    const EngineLoader& loader = EngineLoader::instance();
    if (loader.stage() == EngineLoader::Stage::Failed) {
        m_standIn.engineUnavailable(loader.failure());
        return;
    }
    // The engine starts from the settings as the listener's requests meanwhile left them.
    const MediaPlayerSettings& wanted = m_standIn.settings();
    // Once m_engine is set, engine() and state() use it for every later request.
    m_engine = loader.createEngine(wanted, [this](const PlaybackState& state) { showState(state); });
    showState(m_engine->state());
    // The first state is shown before play is sent, so the transport starts from whatever the new
    // engine was built with.
    if (wanted.autoStart)
        m_engine->play();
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
    // The menu is built from a snapshot of the state: a Playing stream gets Pause, and the mute
    // entry flips the value read here, not the value current when it is chosen.
    if (!m_settings.enableContextMenu)
        return;

    const PlaybackState current = state();
    auto* menu = new QMenu(this);
    // The menu deletes itself when closed, so repeated right clicks leave no menus behind; popup
    // returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (isUnderWay(current.status))
        menu->addAction(tr("Pause"), this, [this] { engine().pause(); });
    else
        menu->addAction(tr("Play"), this, [this] { engine().play(); });
    menu->addAction(tr("Stop"), this, [this] { engine().stop(); });
    menu->addAction(current.muted ? tr("Unmute") : tr("Mute"), this,
                    [this, muted = current.muted] { engine().setMuted(!muted); });
    menu->popup(event->globalPos());
}

void MediaPlayerControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The gradient spans the current height, so it is redrawn to fit on resize; one line runs
    // along the top edge and one along the bottom row.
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
