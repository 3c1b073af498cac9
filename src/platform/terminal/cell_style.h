#pragma once
#include <array>
#include <cstdint>

namespace temperix {

// Colours as ANSI palette indices: 0-7 normal, 8-15 bright.
inline constexpr std::uint8_t kAnyColour = 0xFF;

// The PC lists its colours blue=1, green=2, cyan=3, red=4, magenta=5,
// brown=6; ANSI puts red first. Brown has no ANSI twin; yellow is nearest.
inline constexpr std::array<std::uint8_t, 8> kPcToAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// What a cell looks like on the terminal. Blanks keep only their background,
// so that a space never costs a colour change of its own.
struct CellLook {
  std::uint8_t ch = ' ';
  std::uint8_t fg = kAnyColour;
  std::uint8_t bg = 0;
  friend constexpr bool operator==(CellLook, CellLook) = default;
};

constexpr bool is_blank_glyph(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// Terminals that ignore the blink attribute are many, so the program blinks
// by itself: in the off phase a blinking cell's text takes its background's
// colour. Text in its own background's colour is drawn as a blank.
constexpr CellLook look_of(std::uint8_t ch, std::uint8_t attr, bool blink_visible) {
  const auto bg = kPcToAnsiColour[(attr >> 4) & 0x07];
  auto fg = static_cast<std::uint8_t>(kPcToAnsiColour[attr & 0x07] | (attr & 0x08));
  if ((attr & 0x80) != 0 && !blink_visible) fg = bg;
  if (fg == bg || is_blank_glyph(ch)) return CellLook{' ', kAnyColour, bg};
  return CellLook{ch, fg, bg};
}

constexpr bool blinks_visibly(std::uint8_t ch, std::uint8_t attr) {
  return (attr & 0x80) != 0 && look_of(ch, attr, true) != look_of(ch, attr, false);
}

}  // namespace temperix
