#include "app/media_engine_preload.h"

#include "platform/player/engine_loader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace app {

namespace {

// Watches every event until the first window is exposed, then goes.
class FirstExposureWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !watched->isWindowType() || !static_cast<QWindow*>(watched)->isExposed())
            return false;
        // Queued, so that this exposure draws the window before the load begins.
        QMetaObject::invokeMethod(&player::EngineLoader::instance(), &player::EngineLoader::start, Qt::QueuedConnection);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        return false;
    }
};

} // namespace

void preloadMediaEngineOnceOnScreen()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstExposureWatch(application));
}

} // namespace app
