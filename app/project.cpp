/*
 * Describes the program to the toolkit: its product names and version from product_info, and the
 * splash as the start-up form, shown through its default instance.
 */
#include "app/project.h"

#include "app/marvelune_splash.h"

#include "product/product_info.h"
#include "platform/toolkit/window_operations.h"

namespace app {

toolkit::ProjectDescription marveluneProject()
{
    return {
        .title = QLatin1String(product::kProductName),
        .version = QLatin1String(product::kVersionText),
        .companyName = QLatin1String(product::kCompanyName),
        .desktopFileName = QLatin1String(product::kDesktopFileId),
        .showStartUpForm = toolkit::showDefaultInstance<MarveluneSplash>,
    };
}

} // namespace app
