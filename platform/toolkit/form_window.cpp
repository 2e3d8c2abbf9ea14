#include "platform/toolkit/form_window.h"

#include "platform/toolkit/picture_box.h"
#include "platform/toolkit/pictures.h"
#include "platform/toolkit/tool_tips.h"
#include "platform/toolkit/window_placement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace toolkit {

namespace {

int textFlagsFor(Alignment alignment)
{
    // A label breaks its text at word boundaries within its own width and fills it from the top down.
    int flags = Qt::TextWordWrap | Qt::AlignTop;
    switch (alignment) {
    case Alignment::LeftJustify: return flags | Qt::AlignLeft;
    case Alignment::RightJustify: return flags | Qt::AlignRight;
    case Alignment::Center: return flags | Qt::AlignHCenter;
    }
    return flags;
}

Qt::WindowFlags windowFlagsFor(const FormProperties& properties)
{
    Qt::WindowFlags flags = Qt::Window;
    if (!properties.showInTaskbar)
        flags = Qt::Tool;
    if (properties.borderStyle == BorderStyle::None)
        return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (properties.minButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (properties.maxButton)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QString missingPicture(const QString& owner, const QString& path)
{
    return QStringLiteral("Invalid picture: '%1' cannot load '%2'").arg(owner, path);
}

// The frame that the window manager draws around a window, once it has drawn one.
QMargins frameMarginsOf(const QWidget& window)
{
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The window manager frames alike the windows with the same flags and the same resizability; the
// frame learnt from one places the next at once, where it would otherwise be moved after it shows.
// UI thread only.
QMargins& learntFrame(const QWidget& window)
{
    static QHash<std::pair<int, bool>, QMargins> frames;
    return frames[{window.windowFlags().toInt(), window.minimumSize() == window.maximumSize()}];
}

} // namespace

FormWindow::FormWindow(EventSink onEvent, std::function<void()> onClosedByUser)
    : m_onEvent(std::move(onEvent))
    , m_onClosedByUser(std::move(onClosedByUser))
{
}

std::unique_ptr<FormWindow> FormWindow::build(const FormDescription& description, EventSink onEvent,
                                              std::function<void()> onClosedByUser, QString& error)
{
    std::unique_ptr<FormWindow> window(new FormWindow(std::move(onEvent), std::move(onClosedByUser)));
    window->setObjectName(description.name);
    const FormProperties& properties = description.properties;
    if (!properties.picture.isEmpty()) {
        const std::optional<QPixmap> picture = loadPicture(properties.picture);
        if (!picture) {
            error = missingPicture(description.name, properties.picture);
            return nullptr;
        }
        window->m_picture = *picture;
    }
    if (!properties.icon.isEmpty()) {
        const std::optional<QIcon> icon = loadIcon(properties.icon);
        if (!icon) {
            error = missingPicture(description.name, properties.icon);
            return nullptr;
        }
        window->setWindowIcon(*icon);
    }
    if (properties.mousePointer == MousePointer::Custom && !properties.mouseIcon.isEmpty()) {
        const std::optional<QCursor> pointer = loadPointer(properties.mouseIcon);
        if (!pointer) {
            error = missingPicture(description.name, properties.mouseIcon);
            return nullptr;
        }
        window->setCursor(*pointer);
    }
    window->applyProperties(properties);
    for (const Control& control : description.controls) {
        if (!window->addControl(control, error))
            return nullptr;
    }
    window->applyTabOrder();
    return window;
}

void FormWindow::applyProperties(const FormProperties& properties)
{
    setWindowFlags(windowFlagsFor(properties));
    setWindowTitle(properties.caption);
    m_startUpPosition = properties.startUpPosition;
    const QSize clientSize = twipsToPixels(properties.clientWidth, properties.clientHeight);
    if (properties.borderStyle == BorderStyle::Sizable)
        resize(clientSize);
    else
        setFixedSize(clientSize);
}

bool FormWindow::addControl(const Control& control, QString& error)
{
    if (const auto* label = std::get_if<Label>(&control)) {
        SurfaceItem item{.name = label->name, .rect = label->rect.toPixels(), .text = label->caption};
        item.textColor = label->foreColor ? toQColor(*label->foreColor, palette()) : palette().color(QPalette::WindowText);
        item.font = label->font ? label->font->toQFont() : font();
        item.textFlags = textFlagsFor(label->alignment);
        item.opaque = label->backStyle == BackStyle::Opaque;
        item.toolTip = label->toolTipText;
        m_surfaceItems.push_back(std::move(item));
    } else if (const auto* image = std::get_if<Image>(&control)) {
        SurfaceItem item{.name = image->name, .rect = image->rect.toPixels(), .toolTip = image->toolTipText};
        // An image without a picture draws nothing but still takes its clicks.
        if (!image->picture.isEmpty()) {
            const std::optional<QPixmap> picture = loadPicture(image->picture, item.rect.size());
            if (!picture) {
                error = missingPicture(image->name, image->picture);
                return false;
            }
            item.picture = *picture;
        }
        m_surfaceItems.push_back(std::move(item));
    } else if (const auto* button = std::get_if<CommandButton>(&control)) {
        auto* widget = new QPushButton(button->caption, this);
        widget->setObjectName(button->name);
        widget->setGeometry(button->rect.toPixels());
        widget->setFocusPolicy(Qt::StrongFocus);
        if (button->font)
            widget->setFont(button->font->toQFont());
        widget->setToolTip(button->toolTipText);
        widget->installEventFilter(this);
        // A custom pointer without a picture of its own shows the window's; the default one is the arrow.
        if (button->mousePointer == MousePointer::Default)
            widget->setCursor(Qt::ArrowCursor);
        const QString name = button->name;
        const short index = button->index.value_or(0);
        connect(widget, &QPushButton::clicked, this, [this, name, index] { deliver(name, Event::Click, index); });
        if (button->tabIndex)
            m_tabStops.emplace_back(*button->tabIndex, widget);
    } else if (const auto* pictureBox = std::get_if<PictureBox>(&control)) {
        std::optional<QPixmap> picture;
        if (!pictureBox->picture.isEmpty()) {
            picture = loadPicture(pictureBox->picture);
            if (!picture) {
                error = missingPicture(pictureBox->name, pictureBox->picture);
                return false;
            }
        }
        auto* widget = new PictureBoxWidget(picture.value_or(QPixmap()), this);
        widget->setObjectName(pictureBox->name);
        widget->setGeometry(pictureBox->rect.toPixels());
    } else if (const auto* embedded = std::get_if<EmbeddedControl>(&control)) {
        QWidget* widget = embedded->create(this);
        widget->setObjectName(embedded->name);
        widget->setGeometry(embedded->rect.toPixels());
        m_embedded.emplace_back(widget);
        if (embedded->tabIndex)
            m_tabStops.emplace_back(*embedded->tabIndex, widget);
    } else if (const auto* timer = std::get_if<Timer>(&control)) {
        QObject* container = timer->container.isEmpty() ? static_cast<QObject*>(this) : childControl(timer->container);
        auto* qtimer = new QTimer(container ? container : this);
        qtimer->setObjectName(timer->name);
        qtimer->setInterval(timer->interval);
        const QString name = timer->name;
        connect(qtimer, &QTimer::timeout, this, [this, name] { deliver(name, Event::Timer, 0); });
        // Timing starts with the load: the first tick comes one interval after it.
        if (timer->enabled && timer->interval > 0)
            qtimer->start();
        m_timers.emplace_back(qtimer);
    }
    return true;
}

void FormWindow::applyTabOrder()
{
    std::stable_sort(m_tabStops.begin(), m_tabStops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < m_tabStops.size(); ++i)
        QWidget::setTabOrder(m_tabStops[i - 1].second, m_tabStops[i].second);
}

void FormWindow::display()
{
    if (m_startUpPosition == StartUpPosition::CenterScreen)
        centreOnScreen(learntFrame(*this));
    show();
    for (const auto& [tabIndex, widget] : m_tabStops) {
        if (widget && widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void FormWindow::shutDown()
{
    m_shutDown = true;
    for (const QPointer<QTimer>& timer : m_timers) {
        if (timer)
            timer->stop();
    }
    hide();
    // Embedded controls go at once (a player falls silent now), not when the shell is deleted later.
    for (const QPointer<QWidget>& widget : m_embedded)
        delete widget.data();
    m_embedded.clear();
}

void FormWindow::centreOnScreen(const QMargins& frame)
{
    // A window's position is its frame's, whose size is known only once the window manager has
    // framed it; until then the frame learnt from an earlier window stands in.
    m_centredForFrame = frame;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    move(centredFramePosition(size().grownBy(frame), available));
}

void FormWindow::centreAgainOnceFramed()
{
    const QMargins frame = frameMarginsOf(*this);
    if (!m_centredForFrame || frame.isNull())
        return;
    const QMargins assumed = *std::exchange(m_centredForFrame, std::nullopt);
    learntFrame(*this) = frame;
    if (frame != assumed)
        centreOnScreen(frame);
}

QWidget* FormWindow::childControl(const QString& name) const
{
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

QRect FormWindow::controlRect(const QString& name) const
{
    for (const SurfaceItem& item : m_surfaceItems) {
        if (item.name == name)
            return item.rect;
    }
    if (const QWidget* widget = childControl(name))
        return widget->geometry();
    return {};
}

void FormWindow::deliver(const QString& control, Event event, short index)
{
    // Queued with this window as context: nothing is delivered once the window is gone.
    QMetaObject::invokeMethod(
        this,
        [this, control, event, index] {
            if (!m_shutDown)
                m_onEvent(control, event, index);
        },
        Qt::QueuedConnection);
}

const FormWindow::SurfaceItem* FormWindow::surfaceItemAt(const QPoint& position) const
{
    // The item drawn last lies on top.
    for (auto it = m_surfaceItems.rbegin(); it != m_surfaceItems.rend(); ++it) {
        if (it->rect.contains(position))
            return &*it;
    }
    return nullptr;
}

void FormWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Pictures at their natural size from the top-left, cut at the edges; the default background beyond.
    painter.drawPixmap(0, 0, m_picture);
    for (const SurfaceItem& item : m_surfaceItems) {
        painter.save();
        painter.setClipRect(item.rect);
        if (!item.picture.isNull()) {
            painter.drawPixmap(item.rect.topLeft(), item.picture);
        } else {
            if (item.opaque)
                painter.fillRect(item.rect, palette().color(QPalette::Window));
            painter.setFont(item.font);
            painter.setPen(item.textColor);
            painter.drawText(item.rect, item.textFlags, item.text);
        }
        painter.restore();
    }
}

void FormWindow::mousePressEvent(QMouseEvent* event)
{
    // A press that a child window let through (Qt hands ignored presses to the parent) stays the
    // child's: only the window's uncovered surface belongs to its images and labels.
    const QPoint position = event->position().toPoint();
    const bool onSurface = event->button() == Qt::LeftButton && !childAt(position);
    const SurfaceItem* item = onSurface ? surfaceItemAt(position) : nullptr;
    m_pressedItem = item ? item->name : QString();
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QString pressed = std::exchange(m_pressedItem, QString());
    if (event->button() != Qt::LeftButton || pressed.isEmpty())
        return;
    const SurfaceItem* item = surfaceItemAt(event->position().toPoint());
    if (item && item->name == pressed)
        deliver(pressed, Event::Click, 0);
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A child window without a tip of its own hands the event up; what it covers shows no tip.
        const SurfaceItem* item = childAt(help->pos()) ? nullptr : surfaceItemAt(help->pos());
        if (item && !item->toolTip.isEmpty())
            showToolTip(help->globalPos(), item->toolTip, this, item->rect);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::Move)
        centreAgainOnceFramed();
    return QWidget::event(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A button's tip, placed clear of the pointer like every tip of the window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty())
        return QWidget::eventFilter(watched, event);
    showToolTip(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
    return true;
}

void FormWindow::changeEvent(QEvent* event)
{
    // A window without a maximise button cannot be maximised; a window manager may offer it anyway
    // (openbox does for every window that can be resized), so the window goes back to its size.
    // Queued: the state is not changed again from inside Qt's own handling of the change.
    if (event->type() == QEvent::WindowStateChange && isMaximized() && !(windowFlags() & Qt::WindowMaximizeButtonHint)) {
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); }, Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_shutDown)
        m_onClosedByUser();
}

} // namespace toolkit
