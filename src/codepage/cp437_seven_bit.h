#pragma once
// Code page 437 for terminals that are not UTF-8: 7-bit bytes only. Box
// lines come from the DEC special graphics set (double lines as single
// ones), every other code is the nearest ASCII character that keeps its
// screen readable: arrows as ^ v < >, accented letters as their base letters,
// the strength bar shades in two clearly different densities.
#include <array>
#include <cstdint>
#include <string_view>

#include "codepage/cp437_letters.h"

namespace temperix {

struct SevenBitGlyph {
  char ch = ' ';
  bool special = false;  // from the special graphics set, not ASCII
};

namespace seven_bit_detail {

// Sixteen codes a row: the character, and 'g' under those taken from the
// special graphics set (its j k l m n q t u v w x are the line pieces, a the
// checkerboard, ` the diamond, f g { } the degree, plus-minus, pi and pound
// signs).
struct Row16 {
  std::string_view chars;
  std::string_view special;
};

inline constexpr Row16 kLow[2] = {
    {" oo*`**oooo*****", "    g           "},  // 00: pictures; 07 the indicator's bullet
    {"><|!PS=|^v><m-^v", "            g   "},  // 10: triangles and arrows
};
inline constexpr Row16 kHigh[8] = {
    {"CueaaaaceeeiiiAA", "                "},  // 80
    {"EaAooouuyOUc}YPf", "            g   "},  // 90
    {"aiounNao?--//!<>", "                "},  // A0
    {":#axuuukkuxkjjjk", "  gggggggggggggg"},  // B0: shades, then lines
    {"mvwtqnttmlvwtqnv", "gggggggggggggggg"},  // C0
    {"vwwmmllnnjla_||\"", "gggggggggggg    "},  // D0
    {"asG{EsutFOOd8oen", "   g            "},  // E0: E1 the sharp s
    {"=g><()/~f..Vn2# ", " g      g       "},  // F0: F9 the indicator's dots
};

constexpr bool whole_rows() {
  for (const Row16& row : kLow)
    if (row.chars.size() != 16 || row.special.size() != 16) return false;
  for (const Row16& row : kHigh)
    if (row.chars.size() != 16 || row.special.size() != 16) return false;
  return true;
}
static_assert(whole_rows());

constexpr void put_row(std::array<SevenBitGlyph, 256>& table, std::size_t first, const Row16& row) {
  for (std::size_t i = 0; i < 16; ++i) table[first + i] = {row.chars[i], row.special[i] == 'g'};
}

}  // namespace seven_bit_detail

inline constexpr std::array<SevenBitGlyph, 256> kCp437SevenBit = [] {
  using namespace seven_bit_detail;
  std::array<SevenBitGlyph, 256> table{};
  for (std::size_t i = 0; i < 2; ++i) put_row(table, i * 16, kLow[i]);
  for (std::size_t i = 0x20; i < 0x7F; ++i) table[i] = {static_cast<char>(i), false};
  table[0x7F] = {'^', false};  // the house
  for (std::size_t i = 0; i < 8; ++i) put_row(table, 0x80 + i * 16, kHigh[i]);
  // The letters as everywhere else that wants ASCII.
  for (std::size_t i = 0x80; i < table.size(); ++i)
    if (cp437_is_letter(static_cast<std::uint8_t>(i))) table[i] = {kCp437BaseLetter[i], false};
  return table;
}();

// The nearest plain ASCII character, for text read out rather than drawn:
// what the seven-bit set takes from its line-drawing set becomes a space.
constexpr char cp437_seven_bit_char(std::uint8_t code) {
  const SevenBitGlyph glyph = kCp437SevenBit[code];
  return glyph.special ? ' ' : glyph.ch;
}

}  // namespace temperix
