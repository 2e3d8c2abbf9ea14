/*
 * Builds the compact player transport: a status line, a seek row with elapsed and total times, and
 * a button row with play/pause, stop, mute and volume. Every display change goes through
 * showState, which stores the state in m_state and redraws icons, tool tips and status text, then
 * calls showTimes for the seek bar. The click handlers read m_state to decide which request to
 * emit. showState sets the sliders under a QSignalBlocker and leaves a slider alone while the user
 * holds its handle, so a redraw is never sent back out as a request and never pulls a handle away
 * mid-drag.
 */
#include "platform/player/transport_controls.h"

#include "platform/player/transport_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace player {

namespace {

const QColor kIconColor(0xe6, 0xea, 0xf0);

// The failed-property rule for the status line only applies after the label is re-polished, which
// showState does each time that property flips.
constexpr auto kStyleSheet = R"(
QLabel, QSlider { background: transparent; }
QLabel#statusLine {
    color: #9ad4ff; background: #0e1116; border: 1px solid #2a303b; border-radius: 4px;
    padding: 0px 6px; font-size: 11px;
}
QLabel#statusLine[failed="true"] { color: #ff9d8f; }
QLabel#elapsedLabel, QLabel#totalLabel { color: #c3cad5; font-size: 10px; }
QToolButton {
    background: transparent; border: 1px solid transparent; border-radius: 13px;
}
QToolButton:hover { background: #3a414e; border-color: #4a5262; }
QToolButton:pressed { background: #232833; }
QToolButton#playPauseButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d9bff, stop:1 #1f6fd1);
    border: 1px solid #174f96;
}
QToolButton#playPauseButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5aacff, stop:1 #2a7fe4); }
QToolButton#playPauseButton:disabled { background: #3a414e; border-color: #3a414e; }
QSlider::groove:horizontal { height: 4px; background: #3a404c; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #3d9bff; border-radius: 2px; }
QSlider::sub-page:horizontal:disabled { background: #3a404c; }
QSlider::handle:horizontal {
    width: 10px; height: 10px; margin: -3px 0; border-radius: 5px; background: #eef1f5;
}
QSlider::handle:horizontal:disabled { background: transparent; }
)";

struct StatusText {
    PlaybackStatus status;
    const char* text;
};

// Searched one by one on status; the Buffering and EngineUnavailable texts carry a %1 that
// statusText fills in.
constexpr std::array kStatusTexts{
    StatusText{PlaybackStatus::Idle, "Ready"},
    StatusText{PlaybackStatus::Connecting, "Connecting\u2026"},
    StatusText{PlaybackStatus::Buffering, "Buffering %1%"},
    StatusText{PlaybackStatus::Playing, "Playing"},
    StatusText{PlaybackStatus::Paused, "Paused"},
    StatusText{PlaybackStatus::Stopped, "Stopped"},
    StatusText{PlaybackStatus::Finished, "Finished"},
    StatusText{PlaybackStatus::Failed, "Cannot play this stream"},
    StatusText{PlaybackStatus::EngineUnavailable, "the media engine could not be loaded: %1"},
};

QString statusText(const PlaybackState& state)
{
    const auto entry = std::find_if(kStatusTexts.begin(), kStatusTexts.end(),
                                    [&](const StatusText& s) { return s.status == state.status; });
    const QString text = QString::fromUtf8(entry->text);
    if (state.status == PlaybackStatus::Buffering)
        return text.arg(state.bufferingPercent);
    // The engine's reason goes into the sentence itself; the other statuses use fixed texts and
    // leave errorText to the tool tip.
    if (state.status == PlaybackStatus::EngineUnavailable)
        return text.arg(state.errorText);
    return text;
}

// The states in which the button shows Pause and a click emits pauseRequested; Paused is not among
// them, so a click from Paused asks to play.
bool isUnderWay(PlaybackStatus status)
{
    return status == PlaybackStatus::Connecting || status == PlaybackStatus::Buffering
        || status == PlaybackStatus::Playing;
}

// Shown for any time that is not real; seekToolTip compares the label texts against this exact
// string to tell an unknown position or length.
const QString kUnknownTime = QStringLiteral("-:--");

QString clockText(double seconds)
{
    if (!isRealTime(seconds))
        return kUnknownTime;
    // Whole seconds, rounded down: 3725.9 gives 3725, so hours 1, minutes 2, secs 5 and the text
    // 1:02:05; 65.4 gives 1:05, with the minutes unpadded when there are no hours.
    const int total = static_cast<int>(std::floor(seconds));
    const int hours = total / 3600;
    const int minutes = total / 60 % 60;
    const int secs = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

// The seek bar counts milliseconds; a time that is not real leaves it at the start.
int milliseconds(double seconds)
{
    // Rounded to the nearest millisecond: 12.3456 s gives 12346.
    return isRealTime(seconds) ? static_cast<int>(std::lround(seconds * 1000.0)) : 0;
}

QString seekToolTip(const QString& elapsed, const QString& total, bool seekable)
{
    // An unknown position is reported alone, even when the length is known.
    QString tip = elapsed == kUnknownTime ? QStringLiteral("Position not known.")
        : total == kUnknownTime           ? QStringLiteral("Position %1; the length is not known.").arg(elapsed)
                                          : QStringLiteral("Position %1 of %2.").arg(elapsed, total);
    if (seekable)
        tip += QStringLiteral(" Click or drag to play from another point.");
    return tip;
}

QString volumeToolTip(int volume, bool muted)
{
    // The two-argument arg fills %1 with the number and %2 with the suffix and keeps the percent
    // sign between them as text, so 40 and muted read "Volume 40%, muted."
    return QStringLiteral("Volume %1%%2. Drag to make it louder or softer.")
        .arg(QString::number(volume), muted ? QStringLiteral(", muted") : QString());
}

QToolButton* makeButton(const QString& objectName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    // The tool tip doubles as the name screen readers announce.
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(26, 26);
    // TabFocus: the buttons take focus from the keyboard but not from a mouse click.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel* makeTimeLabel(const QString& objectName, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setMinimumWidth(34);
    return label;
}

} // namespace

TransportControls::TransportControls(QWidget* parent)
    : QWidget(parent)
{
    // Set on this widget, the sheet reaches every child created below, matched by the object names
    // given to them.
    setStyleSheet(QString::fromLatin1(kStyleSheet));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setFixedHeight(20);
    // Plain text, so an error text put into the status line is shown as it is and never read as
    // markup.
    m_status->setTextFormat(Qt::PlainText);

    m_elapsed = makeTimeLabel(QStringLiteral("elapsedLabel"), Qt::AlignLeft, this);
    m_total = makeTimeLabel(QStringLiteral("totalLabel"), Qt::AlignRight, this);
    m_seek = new QSlider(Qt::Horizontal, this);
    m_seek->setObjectName(QStringLiteral("seekSlider"));
    m_seek->setAccessibleName(QStringLiteral("Position"));
    m_seek->setFocusPolicy(Qt::TabFocus);
    // The seek range is in milliseconds, so a page step moves 10 s and a single step 5 s.
    m_seek->setPageStep(10000);
    m_seek->setSingleStep(5000);

    m_playPause = makeButton(QStringLiteral("playPauseButton"), QStringLiteral("Play"), this);
    m_playPause->setFixedSize(30, 30);
    m_playPause->setIconSize(QSize(18, 18));
    // Larger than the other buttons, and not auto-raised like the rest.
    m_playPause->setAutoRaise(false);
    m_stop = makeButton(QStringLiteral("stopButton"), QStringLiteral("Stop"), this);
    // The stop icon never changes, so it is set once here; the play/pause and mute icons follow
    // the state in showState.
    m_stop->setIcon(transportIcon(TransportIcon::Stop, kIconColor));
    m_mute = makeButton(QStringLiteral("muteButton"), QStringLiteral("Mute"), this);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setAccessibleName(QStringLiteral("Volume"));
    m_volume->setFocusPolicy(Qt::TabFocus);
    // Volume in percent, 0 to 100. Every valueChanged is forwarded as volumeRequested, so any
    // value set from code must block signals, as showState does.
    m_volume->setRange(0, 100);
    m_volume->setSingleStep(5);
    m_volume->setPageStep(10);
    m_volume->setFixedWidth(84);

    auto* seekRow = new QHBoxLayout;
    seekRow->setSpacing(6);
    seekRow->addWidget(m_elapsed);
    seekRow->addWidget(m_seek, 1);
    seekRow->addWidget(m_total);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(4);
    buttonRow->addWidget(m_playPause);
    buttonRow->addWidget(m_stop);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_mute);
    buttonRow->addWidget(m_volume);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 5);
    layout->setSpacing(3);
    layout->addWidget(m_status);
    layout->addLayout(seekRow);
    layout->addLayout(buttonRow);

    connect(m_playPause, &QToolButton::clicked, this, &TransportControls::onPlayPauseClicked);
    connect(m_stop, &QToolButton::clicked, this, &TransportControls::stopRequested);
    // Asks for the opposite of the mute state last shown; the icon changes only when the next
    // showState arrives.
    connect(m_mute, &QToolButton::clicked, this, [this] { emit muteRequested(!m_state.muted); });
    connect(m_volume, &QSlider::valueChanged, this, &TransportControls::volumeRequested);
    // Clicks on the groove and key presses arrive here as slider actions; a drag is sent only by
    // the release handler below, in seconds: 83500 ms gives 83.5.
    connect(m_seek, &QSlider::actionTriggered, this, &TransportControls::onSeekAction);
    connect(m_seek, &QSlider::sliderReleased, this, [this] { emit seekRequested(m_seek->value() / 1000.0); });

    // Draws the default state, so every icon, text and range is set before the widget is first
    // shown.
    showState(m_state);
}

void TransportControls::showState(const PlaybackState& state)
{
    // Stored first: showTimes and the click handlers read m_state, not the argument.
    m_state = state;

    const bool underWay = isUnderWay(state.status);
    m_playPause->setIcon(transportIcon(underWay ? TransportIcon::Pause : TransportIcon::Play, Qt::white));
    m_playPause->setToolTip(underWay ? QStringLiteral("Pause") : QStringLiteral("Play"));
    m_playPause->setAccessibleName(m_playPause->toolTip());
    // Stop is offered only while something is under way or paused.
    m_stop->setEnabled(underWay || state.status == PlaybackStatus::Paused);

    m_mute->setIcon(transportIcon(state.muted ? TransportIcon::SpeakerMuted : TransportIcon::Speaker, kIconColor));
    m_mute->setToolTip(state.muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    // Skipped while the user drags the volume handle, so an older value does not pull it back;
    // blocked so the new value is not sent out again as volumeRequested.
    if (!m_volume->isSliderDown()) {
        const QSignalBlocker quiet(m_volume);
        m_volume->setValue(state.volume);
    }
    // Taken from the slider, not the state, so during a drag the tool tip matches the handle.
    m_volume->setToolTip(volumeToolTip(m_volume->value(), state.muted));

    m_status->setText(statusText(state));
    const bool failed = state.status == PlaybackStatus::Failed || state.status == PlaybackStatus::EngineUnavailable;
    // Re-polished only on a change, because the style sheet matches the failed property when the
    // label is polished, not when the property is set.
    if (m_status->property("failed").toBool() != failed) {
        m_status->setProperty("failed", failed);
        m_status->style()->unpolish(m_status);
        m_status->style()->polish(m_status);
    }
    // The engine's full error text on hover, also for Failed, whose status line shows only a fixed
    // sentence.
    m_status->setToolTip(state.errorText);
    showTimes();
}

void TransportControls::showTimes()
{
    const bool lengthKnown = m_state.duration && isRealTime(*m_state.duration);
    // A missing or unreal duration leaves the bar disabled, with the range 0 to 0, even for a
    // stream that says it is seekable.
    const bool seekable = m_state.seekable && lengthKnown;
    m_seek->setEnabled(seekable);
    // Range and value stay put while the handle is held, so a position update does not snap it
    // back mid-drag.
    if (!m_seek->isSliderDown()) {
        const QSignalBlocker quiet(m_seek);
        m_seek->setRange(0, lengthKnown ? milliseconds(*m_state.duration) : 0);
        m_seek->setValue(milliseconds(m_state.position));
    }
    // During a drag the elapsed label follows the handle, showing the point the release will seek
    // to.
    m_elapsed->setText(clockText(m_seek->isSliderDown() ? m_seek->value() / 1000.0 : m_state.position));
    m_total->setText(lengthKnown ? clockText(*m_state.duration) : kUnknownTime);
    // Built from the label texts so that it can compare them against kUnknownTime exactly as
    // shown.
    m_seek->setToolTip(seekToolTip(m_elapsed->text(), m_total->text(), seekable));
}

void TransportControls::onPlayPauseClicked()
{
    // The same test that picks the icon in showState, so a click does what the button shows.
    if (isUnderWay(m_state.status))
        emit pauseRequested();
    else
        emit playRequested();
}

void TransportControls::onSeekAction(int action)
{
    // Dragging seeks once, on release; a click on the bar or a key seeks at once.
    if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
        return;
    // sliderPosition rather than value: Qt signals the action before the value changes, but
    // sliderPosition already holds the new point.
    emit seekRequested(m_seek->sliderPosition() / 1000.0);
}

} // namespace player
