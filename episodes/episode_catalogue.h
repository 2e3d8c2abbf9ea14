#pragma once

#include "platform/toolkit/colors.h"
#include "platform/toolkit/form_description.h"

#include <QString>

#include <array>

namespace episodes {

enum class CreditText { Episode, Interview };

// What one episode window class has of its own; everything else is the shared layout.
struct EpisodeRow {
    QString captionPrefix;
    CreditText creditText = CreditText::Episode;
    toolkit::OleColor creditColor = 0;
    toolkit::BorderStyle border = toolkit::BorderStyle::FixedSingle;
    QString mediaLocation;
};

inline constexpr std::size_t kEpisodeCount = 12;

// In episode order: the row of the class of episode number n is row n - 1.
const std::array<EpisodeRow, kEpisodeCount>& catalogue();

// "Episode01" ... "Episode12": the name of the window class of episode number n.
QString windowClassName(int number);
QString windowCaption(const EpisodeRow& row);
QString creditCaption(CreditText text);

} // namespace episodes
