/*
 * Builds the window description every episode window uses, filling in the caption, border, player
 * address and credit text from that episode's catalogue row. The layout places the cover, the
 * embedded media player below it, the reload image, the credit line and the version line. The
 * player is made later through a stored callback, which first applies any test redirect of the
 * file host. Every window gets the same fixed player settings, and only the address differs. Tests
 * can point new players at a local server through one shared origin string.
 */
#include "episodes/episode_layout.h"

#include "episodes/episode_catalogue.h"

#include "assets/asset_paths.h"
#include "platform/player/media_player_control.h"
#include "platform/player/media_player_settings.h"
#include "product/product_info.h"

namespace episodes {

namespace {

// Colour of the version line's text; only that label uses it.
constexpr toolkit::OleColor kInactiveBorderColor = 0x8000000B;

const toolkit::FontDescription kCreditFont{.face = QStringLiteral("MS Sans Serif"), .points = 8.25, .weight = 700};

// Function-local static, so it exists on first use; it stays empty until a test sets it, and every
// player created after that reads it.
QString& testOrigin()
{
    static QString origin;
    return origin;
}

QWidget* createPlayer(player::MediaPlayerSettings settings, QWidget* parent)
{
    if (!testOrigin().isEmpty())
        settings.URL.replace(QStringLiteral("https://") + QLatin1String(product::kEpisodeFileHost), testOrigin());
    return new player::MediaPlayerControl(settings, parent);
}

} // namespace

player::MediaPlayerSettings episodePlayerSettings(const QString& mediaLocation)
{
    return {
        .URL = mediaLocation,
        .rate = 1,
        .balance = 0,
        .currentPosition = 0,
        .defaultFrame = {},
        .playCount = 1,
        .autoStart = true,
        .currentMarker = 0,
        .invokeURLs = false,
        .baseURL = {},
        .volume = 50,
        .mute = false,
        .uiMode = QStringLiteral("mini"),
        .stretchToFit = false,
        .windowlessVideo = false,
        .enabled = true,
        .enableContextMenu = false,
        .fullScreen = false,
        .SAMIStyle = {},
        .SAMILang = {},
        .SAMIFilename = {},
        .captioningID = {},
        .enableErrorDialogs = false,
        ._cx = 8890,
        ._cy = 2461,
    };
}

void redirectFileHostForTesting(const QString& origin)
{
    testOrigin() = origin;
}

toolkit::FormDescription episodeLayout(int number)
{
    using namespace toolkit;
    // The number is 1-based: episode 1 reads row 0 and episode 12 reads row 11, and EpisodeForm's
    // static_assert keeps it within the catalogue.
    const EpisodeRow& row = catalogue()[number - 1];
    // Computed once per description and captured by value in the player's create callback, so the
    // test redirect is applied only when the player is created, not here.
    const player::MediaPlayerSettings settings = episodePlayerSettings(row.mediaLocation);
    return {
        .name = windowClassName(number),
        .properties = {.caption = windowCaption(row),
                       .borderStyle = row.border,
                       .maxButton = false,
                       .startUpPosition = StartUpPosition::CenterScreen,
                       .clientWidth = 5025,
                       .clientHeight = 7290,
                       .picture = QLatin1String(assets::kSunsetBackground),
                       .icon = QLatin1String(assets::kMusicNote)},
        .controls = {
            Image{.name = QStringLiteral("Image1"), .rect = {0, 0, 5040, 5040}, .picture = QLatin1String(assets::kCover)},
            EmbeddedControl{.name = QStringLiteral("WindowsMediaPlayer1"),
                            .rect = {0, 5040, 5040, 1395},
                            .tabIndex = 0,
                            .create = [settings](QWidget* parent) { return createPlayer(settings, parent); }},
            // Only a 47 x 3 pixel strip of the reload icon lies outside the player, and only it takes clicks.
            Image{.name = QStringLiteral("Image2"), .rect = {4320, 5760, 720, 720}, .picture = QLatin1String(assets::kReload)},
            Label{.name = QStringLiteral("Label2"),
                  .rect = {0, 6480, 5055, 615},
                  .tabIndex = 2,
                  .caption = creditCaption(row.creditText),
                  .foreColor = row.creditColor,
                  .font = kCreditFont,
                  .alignment = Alignment::Center,
                  .backStyle = BackStyle::Transparent},
            Label{.name = QStringLiteral("Label1"),
                  .rect = {0, 7080, 4935, 375},
                  .tabIndex = 1,
                  .caption = QStringLiteral("Version ") + QLatin1String(product::kVersionText),
                  .foreColor = kInactiveBorderColor,
                  .alignment = Alignment::Center,
                  .backStyle = BackStyle::Transparent},
        },
    };
}

} // namespace episodes
