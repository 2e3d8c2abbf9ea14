#pragma once

// Resource paths of the program's pictures, embedded by the `assets` library.
namespace AssetPaths {

inline constexpr char banner[] = ":/assets/banner.jpg";
inline constexpr char bookPhoto[] = ":/assets/book_photo.jpg";
inline constexpr char bookIcon[] = ":/assets/book_icon.ico";
inline constexpr char arrowPointer[] = ":/assets/arrow_pointer.ico";
inline constexpr char sunsetBackground[] = ":/assets/sunset_background.jpg";
inline constexpr char cover[] = ":/assets/cover.jpg";
inline constexpr char musicNote[] = ":/assets/music_note.ico";
inline constexpr char reload[] = ":/assets/reload.ico";

} // namespace AssetPaths
