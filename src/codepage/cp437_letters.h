#pragma once
// The letters of code page 437 that names are written with, and the plain
// letter that stands in for each where only ASCII will do: a 7-bit screen, a
// file name, a printer of unknown character set.
#include <array>
#include <cstdint>

#include "codepage/cp437.h"

namespace temperix {

// The base letter of every code that is a letter, 0 for every other code.
// The Latin letters only: the Greek ones of 0xE0-0xEE are the code page's
// mathematical signs and spell no name, and ª º ƒ stand among its signs too.
inline constexpr std::array<char, 256> kCp437BaseLetter = [] {
  std::array<char, 256> t{};
  for (char c = 'A'; c <= 'Z'; ++c) {
    t[static_cast<std::uint8_t>(c)] = c;
    t[static_cast<std::uint8_t>(c + ('a' - 'A'))] = static_cast<char>(c + ('a' - 'A'));
  }
  constexpr std::string_view kFrom80 = "CueaaaaceeeiiiAAEaAooouuyOU";  // 0x80 to 0x9A
  for (std::size_t i = 0; i < kFrom80.size(); ++i) t[0x80 + i] = kFrom80[i];
  constexpr std::string_view kFromA0 = "aiounN";  // 0xA0 to 0xA5
  for (std::size_t i = 0; i < kFromA0.size(); ++i) t[0xA0 + i] = kFromA0[i];
  t[0xE1] = 's';  // sharp s
  return t;
}();

[[nodiscard]] constexpr bool cp437_is_letter(std::uint8_t code) { return kCp437BaseLetter[code] != 0; }

// What stands for `code` where only ASCII will do: its base letter, the
// code itself below 0x80, else '?'.
[[nodiscard]] constexpr char cp437_ascii(std::uint8_t code) {
  if (code < 0x80) return static_cast<char>(code);
  return cp437_is_letter(code) ? kCp437BaseLetter[code] : '?';
}

// The capital of a letter: the code page's own where it has one (é É, ñ Ñ),
// else the capital of its base letter (á A), as code page 437 lacks most
// accented capitals. A sharp s stays as it is; other codes are themselves.
[[nodiscard]] constexpr std::uint8_t cp437_capital(std::uint8_t code) {
  if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - ('a' - 'A'));
  if (code < 0x80 || !cp437_is_letter(code) || code == 0xE1) return code;
  const char32_t glyph = kCp437Glyphs[code];
  if (glyph >= U'\u00C0' && glyph <= U'\u00DE') return code;  // a capital already
  // Latin-1's small letters lie 0x20 above their capitals.
  if (glyph >= U'\u00E0' && glyph <= U'\u00FE') {
    if (const std::uint8_t own = cp437_from_unicode(glyph - 0x20); own != 0) return own;
  }
  const char base = kCp437BaseLetter[code];
  return static_cast<std::uint8_t>(base >= 'a' && base <= 'z' ? base - ('a' - 'A') : base);
}

}  // namespace temperix
