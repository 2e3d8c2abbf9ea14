/*
 * Records each QDialog or QMenu that receives a Show event, through an application-wide event
 * filter. When asked, it adds those that are visible at that moment.
 */
#include "tests/support/popup_watcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>

namespace testsupport {

namespace {

// Message boxes count too, since QMessageBox derives from QDialog.
bool isPopup(const QObject* object)
{
    return qobject_cast<const QDialog*>(object) || qobject_cast<const QMenu*>(object);
}

} // namespace

PopupWatcher::PopupWatcher()
{
    qApp->installEventFilter(this);
}

PopupWatcher::~PopupWatcher()
{
    qApp->removeEventFilter(this);
}

QStringList PopupWatcher::popups() const
{
    // A popup that was shown and is still up appears twice: once from the log and once as visible.
    QStringList all = m_shown;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && isPopup(widget))
            all.append(QString::fromLatin1(widget->metaObject()->className()));
    return all;
}

bool PopupWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && isPopup(watched))
        m_shown.append(QString::fromLatin1(watched->metaObject()->className()));
    // Returning false lets every event go on to its target.
    return false;
}

} // namespace testsupport
