/*
 * Builds the borderless start-up banner as a toolkit form with one timer, whose tick opens the
 * main menu and unloads the banner. The constructor hands the fixed layout to toolkit::Form, and
 * the toolkit learns from eventBindings which handler to call for which control.
 */
#include "app/marvelune_splash.h"

#include "assets/asset_paths.h"

#include "menu/quorbel.h"
#include "platform/toolkit/window_operations.h"

namespace app {

namespace {

// The picture fills the client area and holds the timer, whose interval sets how long the banner
// stays.
toolkit::FormDescription splashLayout()
{
    using namespace toolkit;
    return {
        .name = QStringLiteral("MarveluneSplash"),
        .properties = {.caption = QStringLiteral("Marvelune Splash"),
                       .borderStyle = BorderStyle::None,
                       .maxButton = false,
                       .minButton = false,
                       .showInTaskbar = false,
                       .startUpPosition = StartUpPosition::CenterScreen,
                       .clientWidth = 11760,
                       .clientHeight = 630,
                       .icon = QLatin1String(assets::kBookIcon)},
        .controls = {
            PictureBox{.name = QStringLiteral("Picture1"), .rect = {0, 0, 11775, 615}, .picture = QLatin1String(assets::kBanner)},
            Timer{.name = QStringLiteral("Timer1"), .container = QStringLiteral("Picture1"), .interval = 500},
        },
    };
}

} // namespace

MarveluneSplash::MarveluneSplash()
    : toolkit::Form(splashLayout())
{
}

std::vector<toolkit::EventBinding> MarveluneSplash::eventBindings()
{
    // The name is the one the Timer control gets in splashLayout, so the two must change together.
    return {onTimer(QStringLiteral("Timer1"), &MarveluneSplash::Timer1_Timer)};
}

toolkit::Status MarveluneSplash::Timer1_Timer()
{
    // The menu is on screen before the splash goes; the timer goes with the splash, so this runs once.
    toolkit::showDefaultInstance<menu::Quorbel>();
    toolkit::unloadOwnWindow(*this);
    return toolkit::kStatusOk;
}

} // namespace app
