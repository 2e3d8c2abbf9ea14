#include "media_engine_preload.h"
#include "project.h"

#include <QCoreApplication>

// The program has no start procedure of its own: the toolkit runs it from its project description.
int main(int argc, char** argv)
{
    qAddPreRoutine(app::preloadMediaEngineOnceOnScreen);
    return toolkit::Program::run(argc, argv, app::marveluneProject());
}
