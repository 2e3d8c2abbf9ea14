#pragma once

// Resource paths of the program's pictures, embedded by the `assets` library.
namespace assets {

inline constexpr char kBanner[] = ":/assets/banner.jpg";
inline constexpr char kBookPhoto[] = ":/assets/book_photo.jpg";
inline constexpr char kBookIcon[] = ":/assets/book_icon.ico";
inline constexpr char kArrowPointer[] = ":/assets/arrow_pointer.ico";
inline constexpr char kSunsetBackground[] = ":/assets/sunset_background.jpg";
inline constexpr char kCover[] = ":/assets/cover.jpg";
inline constexpr char kMusicNote[] = ":/assets/music_note.ico";
inline constexpr char kReload[] = ":/assets/reload.ico";

} // namespace assets
