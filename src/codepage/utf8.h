#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace temperix {

// A character ready to send: its UTF-8 bytes.
struct Utf8Glyph {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
  [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), length}; }
};

constexpr Utf8Glyph utf8_of(char32_t cp) {
  Utf8Glyph g;
  const auto put = [&](char32_t bits) { g.bytes[g.length++] = static_cast<char>(bits); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return g;
}

}  // namespace temperix
