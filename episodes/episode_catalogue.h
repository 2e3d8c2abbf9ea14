#pragma once

#include "toolkit/colors.h"
#include "toolkit/form_description.h"

#include <QString>

#include <array>

namespace episodes {

enum class CreditText { Episode, Interview };

// What one episode window class has of its own; everything else is the shared layout.
struct EpisodeRow {
    QString windowClass;
    QString menuButton;
    QString buttonCaption;
    QString captionPrefix;
    CreditText creditText = CreditText::Episode;
    toolkit::OleColor creditColor = 0;
    toolkit::BorderStyle border = toolkit::BorderStyle::FixedSingle;
    QString mediaLocation;
};

inline constexpr std::size_t kEpisodeCount = 12;

const std::array<EpisodeRow, kEpisodeCount>& catalogue();
// The row of a window class; every class in the program has one.
const EpisodeRow& catalogueRow(const QString& windowClass);

QString windowCaption(const EpisodeRow& row);
QString creditCaption(CreditText text);

} // namespace episodes
