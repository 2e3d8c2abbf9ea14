/*
 * Describes the main menu window: a fixed-size, centred form over the book photo with a custom
 * arrow pointer, three text labels, twelve episode buttons generated from a table, and a clickable
 * banner. The button table holds only what differs per button (name, caption, position, tab order,
 * array index, pointer), and episodeButton fills in the shared size, font and tooltip.
 * quorbelLayout builds the labels inline, then appends the buttons in table order and the banner
 * last.
 */
#include "menu/quorbel_layout.h"

#include "assets/asset_paths.h"

#include "product/product_info.h"

#include <array>

namespace menu {

namespace {

using namespace toolkit;

// OLE colours hold red in the low byte, so 0x0000FFFF is red plus green, which is yellow, and
// 0x000000FF is pure red.
constexpr OleColor kYellow = 0x0000FFFF;
constexpr OleColor kRed = 0x000000FF;
// Each button is 2015 wide, so the right column starting at 3000 leaves a gap of 985 and ends at
// 5015, inside the 5025-wide client area.
constexpr int kLeftColumn = 0;
constexpr int kRightColumn = 3000;

// One row of kEpisodeButtons; the two trailing members have defaults, so only Command1 has to list
// them. Rows step down by 840 first and then by 720, and each button is 495 tall.
struct EpisodeButton {
    const char* name;
    const char* caption;
    int left;
    int top;
    int tabIndex;
    // Only Command1 sets it, to 0.
    std::optional<short> index = std::nullopt; // member of the control array Command1
    MousePointer mousePointer = MousePointer::Custom;
};

// Two columns of six, in tab order. Command1 alone keeps the default pointer.
constexpr std::array<EpisodeButton, 12> kEpisodeButtons = {{
    {"Command1", "Episode 01", kLeftColumn, 2520, 2, 0, MousePointer::Default},
    {"Command2", "Episode 02", kRightColumn, 2520, 3},
    {"Command3", "Episode 03", kLeftColumn, 3360, 4},
    {"Command4", "Episode 04", kRightColumn, 3360, 5},
    {"Command5", "Episode 05", kLeftColumn, 4080, 6},
    {"Command6", "Episode 06", kRightColumn, 4080, 7},
    {"Command7", "Episode 07", kLeftColumn, 4800, 8},
    {"Command8", "Episode 08", kRightColumn, 4800, 9},
    {"Command9", "Episode 09", kLeftColumn, 5520, 10},
    {"Command10", "Episode 10", kRightColumn, 5520, 11},
    {"Command11", "Episode 11", kLeftColumn, 6240, 12},
    {"Command12", "Interview", kRightColumn, 6240, 13},
}};

// Turns a table row into a command button; because the index stays nullopt for all rows but the
// first, only Command1 becomes an array member.
CommandButton episodeButton(const EpisodeButton& button)
{
    return {
        .name = QLatin1String(button.name),
        .index = button.index,
        .rect = {button.left, button.top, 2015, 495},
        .tabIndex = button.tabIndex,
        .caption = QLatin1String(button.caption),
        .font = FontDescription{.face = QStringLiteral("Trebuchet MS"), .points = 12, .weight = 700},
        .toolTipText = QStringLiteral("Click here to listen or download this episode of Marvelune Novel."),
        .mousePointer = button.mousePointer,
    };
}

} // namespace

FormDescription quorbelLayout()
{
    // The domain as product info spells it, used only in Label1's tooltip.
    const QString domain = QLatin1String(product::kPublisherWebDomain);
    // Tab indices run 0 and 1 for the heading and prompt, 2 to 13 for the buttons and 14 for the
    // blurb; the banner has none.
    FormDescription description{
        .name = QStringLiteral("Quorbel"),
        .properties = {.caption = QStringLiteral("Marvelune Novel Book"),
                       .borderStyle = BorderStyle::FixedSingle,
                       .maxButton = false,
                       .startUpPosition = StartUpPosition::CenterScreen,
                       .clientWidth = 5025,
                       .clientHeight = 7515,
                       .picture = QLatin1String(assets::kBookPhoto),
                       .icon = QLatin1String(assets::kBookIcon),
                       .mousePointer = MousePointer::Custom,
                       .mouseIcon = QLatin1String(assets::kArrowPointer)},
        .controls = {
            Label{.name = QStringLiteral("Label1"),
                  .rect = {240, 120, 4335, 495},
                  .tabIndex = 0,
                  .caption = QStringLiteral("Listen Marvelune Novel Online"),
                  .foreColor = kYellow,
                  .font = FontDescription{.face = QStringLiteral("Tekton Pro Ext"), .points = 12.75, .weight = 700},
                  .backStyle = BackStyle::Transparent,
                  .toolTipText = QStringLiteral("Click here to read more about Marvelune Online on ") + domain + QStringLiteral(" blog.")},
            Label{.name = QStringLiteral("Label4"),
                  .rect = {0, 600, 4935, 975},
                  .tabIndex = 14,
                  .caption = QStringLiteral("Marvelune is a romantic Nepali novel written by Kelvaro. The novel shows the collage life "
                                            "love stories between the two normal students of Kathmandu."),
                  .foreColor = kYellow,
                  .font = FontDescription{.face = QStringLiteral("MS Sans Serif"), .points = 9.75, .weight = 700},
                  .alignment = Alignment::Center,
                  .backStyle = BackStyle::Transparent},
            Label{.name = QStringLiteral("Label2"),
                  .rect = {240, 1920, 4575, 375},
                  .tabIndex = 1,
                  .caption = QStringLiteral("Click on the episode to play online."),
                  .foreColor = kRed,
                  .font = FontDescription{.face = QStringLiteral("Comic Sans MS"), .points = 12.75, .weight = 700},
                  .alignment = Alignment::Center,
                  .backStyle = BackStyle::Transparent},
        },
    };
    // The buttons are appended after the labels in table order, which keeps Command1 first among
    // them and matches their tab indices 2 to 13.
    for (const EpisodeButton& button : kEpisodeButtons)
        description.controls.push_back(episodeButton(button));
    // The banner reaches beyond both side edges; only its middle part shows and takes clicks.
    description.controls.push_back(Image{.name = QStringLiteral("Image1"),
                                         .rect = {-3000, 6960, 11850, 600},
                                         .picture = QLatin1String(assets::kBanner),
                                         .toolTipText = QStringLiteral("Clicking here takes you to ") + product::publisherWebHost()
                                             + QStringLiteral(" homepage.")});
    return description;
}

} // namespace menu
