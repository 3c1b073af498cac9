#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/terminal/byte_sink.h"
#include "platform/colour_setting.h"

namespace temperix {

// How colours are named to the terminal: by its own sixteen (whatever its
// palette makes of them), by the PC's colours as entries of the 256-colour
// palette nearest to them, or as the PC's colours exactly.
enum class ColourDepth : std::uint8_t { Sixteen, Indexed, Direct };

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The PC's colours by ANSI number: normal ones at two thirds, bright ones
// adding a third to every component, brown with its green halved.
inline constexpr std::array<Rgb, 16> kPcColours = {{
    {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};

// Entries 16-255 as terminals define them: a 6x6x6 cube, then 24 greys.
[[nodiscard]] constexpr Rgb indexed_colour(unsigned index) {
  constexpr std::uint8_t kLevels[] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const unsigned cube = index - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

// The 256-colour entry nearest to each PC colour. Entries 0-15 are the
// terminal's own palette, so they are never used.
inline constexpr std::array<std::uint8_t, 16> kPcIndexed = [] {
  std::array<std::uint8_t, 16> nearest{};
  for (std::size_t c = 0; c < 16; ++c) {
    long best = -1;
    for (unsigned i = 16; i < 256; ++i) {
      const Rgb e = indexed_colour(i);
      const long dr = e.r - kPcColours[c].r;
      const long dg = e.g - kPcColours[c].g;
      const long db = e.b - kPcColours[c].b;
      const long distance = dr * dr + dg * dg + db * db;
      if (best < 0 || distance < best) {
        best = distance;
        nearest[c] = static_cast<std::uint8_t>(i);
      }
    }
  }
  return nearest;
}();

// The PC's colours where the setting lets them and the terminal has more
// than sixteen: 256 by its database entry, or COLORTERM saying it takes any
// colour ("truecolor", "24bit").
[[nodiscard]] ColourDepth choose_colour_depth(ColourSetting setting, int terminfo_colours, std::string_view colorterm);

// The SGR parameters naming ANSI colour `colour` (0-15) as the foreground or
// the background, without the "\e[" and the final "m": the shortest form
// that gives it at this depth.
void put_colour_parameters(ColourDepth depth, bool background, std::uint8_t colour, OutputBuffer& out);

}  // namespace temperix
