/*
 * Wires the main menu window, built from quorbelLayout, to its click handlers. Each of the twelve
 * episode buttons shows the default instance of the matching episode window, and the banner and
 * heading open publisher pages through the shell. eventBindings ties each control name to one
 * handler, so the names here have to match the names the layout gives its controls.
 */
#include "menu/quorbel.h"

#include "menu/quorbel_layout.h"

#include "episodes/episode_forms.h"
#include "product/product_info.h"
#include "platform/shell/shell32.h"
#include "platform/toolkit/window_operations.h"

namespace menu {

Quorbel::Quorbel()
    : toolkit::Form(quorbelLayout())
{
}

std::vector<toolkit::EventBinding> Quorbel::eventBindings()
{
    return {
        onClick(QStringLiteral("Command1"), &Quorbel::Command1_Click),
        onClick(QStringLiteral("Command2"), &Quorbel::Command2_Click),
        onClick(QStringLiteral("Command3"), &Quorbel::Command3_Click),
        onClick(QStringLiteral("Command4"), &Quorbel::Command4_Click),
        onClick(QStringLiteral("Command5"), &Quorbel::Command5_Click),
        onClick(QStringLiteral("Command6"), &Quorbel::Command6_Click),
        onClick(QStringLiteral("Command7"), &Quorbel::Command7_Click),
        onClick(QStringLiteral("Command8"), &Quorbel::Command8_Click),
        onClick(QStringLiteral("Command9"), &Quorbel::Command9_Click),
        onClick(QStringLiteral("Command10"), &Quorbel::Command10_Click),
        onClick(QStringLiteral("Command11"), &Quorbel::Command11_Click),
        onClick(QStringLiteral("Command12"), &Quorbel::Command12_Click),
        onClick(QStringLiteral("Image1"), &Quorbel::Image1_Click),
        onClick(QStringLiteral("Label1"), &Quorbel::Label1_Click),
    };
}

// Shared by all twelve button handlers; the episode class alone decides which window is shown.
template <class EpisodeClass>
toolkit::Status Quorbel::showEpisode()
{
    toolkit::showDefaultInstance<EpisodeClass>();
    return toolkit::kStatusOk;
}

// Whatever index arrives, episode 1 opens.
toolkit::Status Quorbel::Command1_Click([[maybe_unused]] short Index)
{
    return showEpisode<episodes::Episode01>();
}

toolkit::Status Quorbel::Command2_Click()
{
    return showEpisode<episodes::Episode02>();
}

toolkit::Status Quorbel::Command3_Click()
{
    return showEpisode<episodes::Episode03>();
}

toolkit::Status Quorbel::Command4_Click()
{
    return showEpisode<episodes::Episode04>();
}

toolkit::Status Quorbel::Command5_Click()
{
    return showEpisode<episodes::Episode05>();
}

toolkit::Status Quorbel::Command6_Click()
{
    return showEpisode<episodes::Episode06>();
}

toolkit::Status Quorbel::Command7_Click()
{
    return showEpisode<episodes::Episode07>();
}

toolkit::Status Quorbel::Command8_Click()
{
    return showEpisode<episodes::Episode08>();
}

toolkit::Status Quorbel::Command9_Click()
{
    return showEpisode<episodes::Episode09>();
}

toolkit::Status Quorbel::Command10_Click()
{
    return showEpisode<episodes::Episode10>();
}

toolkit::Status Quorbel::Command11_Click()
{
    return showEpisode<episodes::Episode11>();
}

toolkit::Status Quorbel::Command12_Click()
{
    // The twelfth button, captioned Interview in the layout, opens Episode12.
    return showEpisode<episodes::Episode12>();
}

toolkit::Status Quorbel::Image1_Click()
{
    return openWebPage(QStringLiteral("http://") + product::publisherWebHost() + QStringLiteral("/"));
}

toolkit::Status Quorbel::Label1_Click()
{
    return openWebPage(QStringLiteral("http://www.") + product::publisherWebDomainLowerCase()
                       + QStringLiteral("/2014/02/marvelune-nobel-by-kelvaro.html"));
}

toolkit::Status Quorbel::openWebPage(const QString& address)
{
    // The window must still be there before anything is converted or handed to the shell.
    toolkit::WindowHandle handle = 0;
    toolkit::checkStatus(hWnd(handle));
    // Both strings are converted to ANSI text because the narrow shellExecuteA entry point takes
    // char strings, and they must outlive the call below.
    const shell::AnsiText workingDirectory(QStringLiteral("C:\\"));
    const shell::AnsiText page(address);
    // The shell's result is not looked at: a page that cannot open brings no message of ours.
    shell::shellExecuteA().call(handle, nullptr, page.get(), nullptr, workingDirectory.get(), shell::kShowNormal);
    return toolkit::kStatusOk;
}

} // namespace menu
