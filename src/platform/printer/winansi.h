#pragma once
#include <array>
#include <cstdint>

namespace temperix {

// A code page 437 byte as the built-in PDF fonts show it (WinAnsiEncoding):
// the same letter where Latin-1 has it, line and block drawing as + - | = #,
// arrows as the nearest ASCII, and '?' for the rest.
inline constexpr std::array<std::uint8_t, 256> kCp437ToWinAnsi = [] {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = '?';
  for (int i = 0x20; i < 0x7F; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const auto set = [&t](int from, std::initializer_list<int> to) {
    for (int v : to) t[static_cast<std::size_t>(from++)] = static_cast<std::uint8_t>(v);
  };
  t[0x00] = ' ';
  t[0x07] = 0x95;  // bullet
  set(0x10, {'>', '<'});
  t[0x13] = '!';
  set(0x14, {0xB6, 0xA7, '-'});  // pilcrow, section, bar
  set(0x18, {'^', 'v', '>', '<'});
  set(0x1E, {'^', 'v'});
  set(0x80, {0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
             0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 'P', 0x83,
             0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, '-', 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB});
  // Shades, lines and corners.
  for (int i = 0xB0; i <= 0xDF; ++i) t[static_cast<std::size_t>(i)] = '+';
  for (int i : {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF}) t[static_cast<std::size_t>(i)] = '#';
  for (int i : {0xB3, 0xBA}) t[static_cast<std::size_t>(i)] = '|';
  t[0xC4] = '-';
  t[0xCD] = '=';
  t[0xE1] = 0xDF;  // sharp s
  t[0xE6] = 0xB5;  // micro
  set(0xF0, {'=', 0xB1, '>', '<', '?', '?', 0xF7, '~', 0xB0, 0xB7, 0xB7, '?', 'n', 0xB2, '#', ' '});
  return t;
}();

}  // namespace temperix
