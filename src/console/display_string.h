#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace temperix {

// Inline codes of a DisplayString.
namespace code {
inline constexpr std::uint8_t Reverse = 0x02;
inline constexpr std::uint8_t Intensity = 0x04;
inline constexpr std::uint8_t PageEnd = 0x05;
inline constexpr std::uint8_t Blink = 0x06;
inline constexpr std::uint8_t LineEnd = 0x0D;
inline constexpr std::uint8_t LeftPointer = 0x13;
inline constexpr std::uint8_t FirstPrintable = 0x18;
}  // namespace code

using Bytes = std::span<const std::uint8_t>;

inline Bytes as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What put_text hands back: the byte that ended the text and where the next
// text of a block starts. A text that runs out of bytes ends as if by CR.
struct TextEnd {
  std::uint8_t end_byte = code::LineEnd;
  std::size_t next = 0;
};

}  // namespace temperix
