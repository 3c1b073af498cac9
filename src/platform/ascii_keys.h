#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/key.h"

namespace temperix {

// What a single byte below 0x80 is as a key: US layout scan codes, control
// codes as Ctrl+letter.
inline constexpr std::array<Key, 128> kAsciiKeys = [] {
  std::array<Key, 128> keys{};
  constexpr std::string_view rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  constexpr std::string_view shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  constexpr std::uint8_t first_scan[] = {0x02, 0x10, 0x1E, 0x2B};
  for (std::size_t r = 0; r < 4; ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const auto s = static_cast<std::uint8_t>(first_scan[r] + i);
      keys[static_cast<std::size_t>(rows[r][i])] = Key{static_cast<std::uint8_t>(rows[r][i]), s};
      keys[static_cast<std::size_t>(shifted[r][i])] = Key{static_cast<std::uint8_t>(shifted[r][i]), s};
    }
  }
  keys[' '] = Key{' ', scan::Space};
  for (std::uint8_t c = 1; c <= 26; ++c) keys[c] = Key{c, keys['a' + c - 1].scan};
  keys[0x00] = Key{0x00, 0x03};  // Ctrl+@ is Ctrl+2
  keys[0x1C] = Key{0x1C, 0x2B};  // Ctrl+backslash
  keys[0x1D] = Key{0x1D, 0x1B};  // Ctrl+]
  keys[0x1E] = Key{0x1E, 0x07};  // Ctrl+^ is Ctrl+6
  keys[0x1F] = Key{0x1F, 0x0C};  // Ctrl+_ is Ctrl+-
  keys[0x09] = Key{0x09, scan::Tab};
  keys[0x0D] = Key{0x0D, scan::Enter};
  keys[0x0A] = Key{0x0D, scan::Enter};
  keys[0x08] = Key{0x08, scan::Backspace};
  keys[0x7F] = Key{0x08, scan::Backspace};
  keys[0x1B] = Key{0x1B, scan::Esc};
  return keys;
}();

// Esc as typed, the key every screen leaves or cancels by.
inline constexpr Key kEsc = kAsciiKeys[0x1B];

}  // namespace temperix
