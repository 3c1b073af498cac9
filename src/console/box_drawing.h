#pragma once
#include <cstdint>

#include "platform/screen.h"

namespace temperix {

// The line characters of a box, by code page 437 code.
struct BoxLines {
  std::uint8_t top_left, across, top_right, side, bottom_left, bottom_right;
};

// Double lines across, single down: message, menu and print boxes.
inline constexpr BoxLines kDoubleAcross{0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE};
inline constexpr BoxLines kSingleLines{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};

// Draws the box on the rectangle's edges, all in one attribute; blanks the
// inside in that attribute too unless `keep_inside`.
void draw_box(Screen& screen, Rect box, const BoxLines& lines, std::uint8_t attribute, bool keep_inside = false);

}  // namespace temperix
