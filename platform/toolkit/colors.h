#pragma once

#include <QColor>

#include <cstdint>

class QPalette;

namespace toolkit {

// A stored colour: 0x00BBGGRR, or 0x800000nn for the desktop's system colour nn.
using OleColor = std::uint32_t;

inline constexpr OleColor kSystemColorFlag = 0x80000000u;

QColor toQColor(OleColor color, const QPalette& palette);

} // namespace toolkit
