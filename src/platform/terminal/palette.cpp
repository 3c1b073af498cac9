#include "platform/terminal/palette.h"

namespace temperix {
namespace {

// A direct colour costs twice an indexed one; where an entry of the cube is
// exactly the colour (black, white) the entry is sent.
constexpr bool indexed_is_exact(std::uint8_t colour) {
  return indexed_colour(kPcIndexed[colour]) == kPcColours[colour];
}

}  // namespace

ColourDepth choose_colour_depth(ColourSetting setting, int terminfo_colours, std::string_view colorterm) {
  if (setting == ColourSetting::Terminal) return ColourDepth::Sixteen;
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::Direct;
  return terminfo_colours >= 256 ? ColourDepth::Indexed : ColourDepth::Sixteen;
}

void put_colour_parameters(ColourDepth depth, bool background, std::uint8_t colour, OutputBuffer& out) {
  if (depth == ColourDepth::Sixteen) {
    const unsigned base = background ? 40U : 30U;
    out.put_number(colour < 8 ? base + colour : base + 60U + colour - 8U);
    return;
  }
  out.put(background ? "48;" : "38;");
  if (depth == ColourDepth::Indexed || indexed_is_exact(colour)) {
    out.put("5;");
    out.put_number(kPcIndexed[colour]);
    return;
  }
  const Rgb rgb = kPcColours[colour];
  out.put("2;");
  out.put_number(rgb.r);
  out.put(';');
  out.put_number(rgb.g);
  out.put(';');
  out.put_number(rgb.b);
}

}  // namespace temperix
