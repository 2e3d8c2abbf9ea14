#pragma once

#include "platform/toolkit/form.h"
#include "platform/toolkit/form_description.h"

#include <QFont>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace toolkit {

// A loaded window, built from its class's stored description. The window's own surface carries the
// background picture, images and labels; buttons, picture boxes and embedded controls are child
// windows above it. Every event is handed on queued, so that a handler runs from the event loop and
// may unload this very window without pulling it out from under a Qt event function.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    using EventSink = std::function<void(const QString& control, Event event, short index)>;

    // Builds the window hidden; returns null and says why when a stored picture cannot be loaded.
    static std::unique_ptr<FormWindow> build(const FormDescription& description, EventSink onEvent,
                                             std::function<void()> onClosedByUser, QString& error);

    // Places the window where its start-up position says and displays it with focus on its first stop.
    void display();
    // Tears down what must stop at once (timers, embedded controls) and hides the shell.
    void shutDown();

    // The windowed control with this name, or null; windowless ones are drawn, not widgets.
    QWidget* childControl(const QString& name) const;
    // Where a control lies in client pixels, windowless ones included; empty when unknown.
    QRect controlRect(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SurfaceItem {
        QString name;
        QRect rect;
        QPixmap picture;
        QString text;
        QColor textColor;
        QFont font;
        int textFlags = 0;
        bool opaque = false;
        QString toolTip;
    };

    FormWindow(EventSink onEvent, std::function<void()> onClosedByUser);

    bool addControl(const Control& control, QString& error);
    void applyProperties(const FormProperties& properties);
    void applyTabOrder();
    void deliver(const QString& control, Event event, short index);
    void centreOnScreen(const QMargins& frame);
    void centreAgainOnceFramed();
    const SurfaceItem* surfaceItemAt(const QPoint& position) const;

    EventSink m_onEvent;
    std::function<void()> m_onClosedByUser;
    StartUpPosition m_startUpPosition = StartUpPosition::WindowsDefault;
    QPixmap m_picture;
    std::vector<SurfaceItem> m_surfaceItems;
    std::vector<std::pair<int, QPointer<QWidget>>> m_tabStops;
    std::vector<QPointer<QWidget>> m_embedded;
    std::vector<QPointer<QTimer>> m_timers;
    QString m_pressedItem;
    bool m_shutDown = false;
    // From the centring at load until the window manager's frame is known: the frame it assumed.
    std::optional<QMargins> m_centredForFrame;
};

} // namespace toolkit
