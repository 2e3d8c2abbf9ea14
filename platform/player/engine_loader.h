#pragma once

#include "platform/player/playback_engine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace player {

// Loads the media engine's module, which links libmpv and the media libraries, off the UI thread:
// the program shows its first window without them. Finds the module beside the installed program
// or in the build tree, loads it on a worker thread, resolves its one factory and reports on the UI
// thread. The module is never unloaded: engine teardowns may still run while the process exits.
// All calls come from the UI thread.
class EngineLoader final : public QObject {
    Q_OBJECT

public:
    enum class Stage { NotStarted, Loading, Ready, Failed };

    static EngineLoader& instance();

    // Only the first call starts the load; later ones find it under way or done.
    void start();

    Stage stage() const { return m_stage; }
    // Why the load failed, while the stage is Failed.
    const QString& failure() const { return m_failure; }

    // An engine from the loaded module, while the stage is Ready.
    std::unique_ptr<PlaybackEngine> createEngine(const MediaPlayerSettings& settings,
                                                 PlaybackEngine::StateListener listener) const;

    // Tests load another file in its place, and may load again once a load has settled; the
    // program never calls this.
    static void useModuleForTesting(const QString& path);

signals:
    // The stage has become Ready or Failed.
    void settled();

private:
    EngineLoader() = default;

    QStringList candidates() const;
    void finish(CreatePlaybackEngine factory, const QString& failure);

    Stage m_stage = Stage::NotStarted;
    QString m_failure;
    CreatePlaybackEngine m_factory = nullptr;
    QString m_moduleForTesting;
};

} // namespace player
