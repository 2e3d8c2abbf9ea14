#include "app/media_engine_preload.h"
#include "app/project.h"

#include <QCoreApplication>

// The program has no start procedure of its own: the toolkit runs it from its project description.
// Beside it only the media engine starts loading, off the UI thread, once the splash is on screen.
int main(int argc, char** argv)
{
    qAddPreRoutine(app::preloadMediaEngineOnceOnScreen);
    return toolkit::Program::run(argc, argv, app::marveluneProject());
}
