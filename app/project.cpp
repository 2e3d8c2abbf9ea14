#include "project.h"

#include "marvelune_splash.h"

#include "episodes/episode_forms.h"
#include "menu/quorbel.h"
#include "product/product_info.h"

namespace app {

toolkit::ProjectDescription marveluneProject()
{
    using toolkit::formClass;
    using namespace episodes;
    return {
        .title = QLatin1String(product::kProductName),
        .projectName = QStringLiteral("DravimoMarvelune"),
        .fileName = QStringLiteral("Marvelune"),
        .version = QLatin1String(product::kVersionText),
        .companyName = QLatin1String(product::kCompanyName),
        .desktopFileName = QLatin1String(product::kDesktopFileId),
        .startUpForm = QStringLiteral("MarveluneSplash"),
        .formClasses = {
            formClass<MarveluneSplash>(QStringLiteral("MarveluneSplash")),
            formClass<menu::Quorbel>(QStringLiteral("Quorbel")),
            formClass<Episode01>(QStringLiteral("Episode01")),
            formClass<Episode02>(QStringLiteral("Episode02")),
            formClass<Episode03>(QStringLiteral("Episode03")),
            formClass<Episode04>(QStringLiteral("Episode04")),
            formClass<Episode05>(QStringLiteral("Episode05")),
            formClass<Episode06>(QStringLiteral("Episode06")),
            formClass<Episode07>(QStringLiteral("Episode07")),
            formClass<Episode08>(QStringLiteral("Episode08")),
            formClass<Episode09>(QStringLiteral("Episode09")),
            formClass<Episode10>(QStringLiteral("Episode10")),
            formClass<Episode11>(QStringLiteral("Episode11")),
            formClass<Episode12>(QStringLiteral("Episode12")),
        },
    };
}

} // namespace app
