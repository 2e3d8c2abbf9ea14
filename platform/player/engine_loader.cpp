#include "platform/player/engine_loader.h"

#include "platform/player/background_teardown.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QThreadPool>

#include <algorithm>

namespace player {

namespace {

// The build names the module and says where it lies: in the build tree, and for an installed
// program relative to the program's own folder.
const QString kModuleFileName = QStringLiteral(MARVELUNE_ENGINE_FILE_NAME);
const QString kInstalledDirFromProgram = QStringLiteral(MARVELUNE_ENGINE_DIR_FROM_PROGRAM);
const QString kBuildTreeDir = QStringLiteral(MARVELUNE_ENGINE_BUILD_DIR);

const TeardownService kTeardown{&BackgroundTeardown::enrol, &BackgroundTeardown::withdraw, &BackgroundTeardown::start};

struct Outcome {
    CreatePlaybackEngine factory = nullptr;
    QString failure;
};

QString foldersOf(const QStringList& paths)
{
    QStringList folders;
    for (const QString& path : paths)
        folders << QFileInfo(path).absolutePath();
    return folders.join(QStringLiteral(", "));
}

// Runs on a worker thread: the module brings libmpv and the libraries it links, which take longer
// to load than the whole first window.
Outcome loadFirstFound(const QStringList& candidates)
{
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const QString& path) { return QFileInfo::exists(path); });
    if (found == candidates.end()) {
        return {nullptr, QStringLiteral("%1 is in none of these folders: %2")
                             .arg(QFileInfo(candidates.value(0)).fileName(), foldersOf(candidates))};
    }
    QLibrary library(*found);
    // Every symbol bound now, so that a broken module fails here and not at its first call; never
    // unloaded, not even at exit, while engine teardowns may still run.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!library.load())
        return {nullptr, library.errorString()};
    const auto factory = reinterpret_cast<CreatePlaybackEngine>(library.resolve(kCreatePlaybackEngineSymbol));
    if (!factory)
        return {nullptr, QStringLiteral("%1 does not export %2").arg(*found, QLatin1String(kCreatePlaybackEngineSymbol))};
    return {factory, {}};
}

} // namespace

EngineLoader& EngineLoader::instance()
{
    static EngineLoader loader;
    return loader;
}

void EngineLoader::start()
{
    if (m_stage != Stage::NotStarted)
        return;
    m_stage = Stage::Loading;
    QThreadPool::globalInstance()->start([this, candidates = candidates()] {
        const Outcome outcome = loadFirstFound(candidates);
        // Back to the UI thread, where players wait for the outcome.
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome.factory, outcome.failure); }, Qt::QueuedConnection);
    });
}

std::unique_ptr<PlaybackEngine> EngineLoader::createEngine(const MediaPlayerSettings& settings,
                                                           PlaybackEngine::StateListener listener) const
{
    Q_ASSERT(m_stage == Stage::Ready);
    return std::unique_ptr<PlaybackEngine>(m_factory(settings, std::move(listener), kTeardown));
}

void EngineLoader::useModuleForTesting(const QString& path)
{
    EngineLoader& loader = instance();
    Q_ASSERT(loader.m_stage != Stage::Loading);
    loader.m_moduleForTesting = path;
    loader.m_stage = Stage::NotStarted;
    loader.m_factory = nullptr;
    loader.m_failure.clear();
}

QStringList EngineLoader::candidates() const
{
    if (!m_moduleForTesting.isEmpty())
        return {m_moduleForTesting};
    const QDir installed(QCoreApplication::applicationDirPath() + u'/' + kInstalledDirFromProgram);
    return {QDir::cleanPath(installed.filePath(kModuleFileName)), QDir(kBuildTreeDir).filePath(kModuleFileName)};
}

void EngineLoader::finish(CreatePlaybackEngine factory, const QString& failure)
{
    m_factory = factory;
    m_failure = failure;
    m_stage = factory ? Stage::Ready : Stage::Failed;
    emit settled();
}

} // namespace player
