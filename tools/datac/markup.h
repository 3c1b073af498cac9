#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace temperix::datatool {

using Bytes = std::vector<std::uint8_t>;

// Bytes with a meaning to the readers of the data files.
namespace byte {
inline constexpr std::uint8_t PrintEnd = 0x01;
inline constexpr std::uint8_t Reverse = 0x02;
inline constexpr std::uint8_t Intensity = 0x04;
inline constexpr std::uint8_t PageEnd = 0x05;  // also the end mark of a help topic
inline constexpr std::uint8_t Blink = 0x06;
inline constexpr std::uint8_t LineFeed = 0x0A;
inline constexpr std::uint8_t LineEnd = 0x0D;
inline constexpr std::uint8_t Highlight = 0x11;
inline constexpr std::uint8_t LeftPointer = 0x13;  // shows the glyph of 0x11
inline constexpr std::uint8_t PageMark = 0x17;
inline constexpr std::uint8_t FirstPrintable = 0x18;
inline constexpr std::uint8_t DocumentEnd = 0x1A;
inline constexpr std::uint8_t Hyphen = 0x1F;
}  // namespace byte

// Help texts are shown byte for byte; documents are decoded first, which
// clears bit 7 outside highlighted runs and sets it inside them.
enum class Dialect { Help, Document };

struct EncodedLine {
  Bytes bytes;
  std::size_t width = 0;  // columns the line takes on screen
  std::string error;      // empty when the line is valid
};

// Encodes one source line (no line end) to the bytes that show it.
EncodedLine encode_line(std::string_view text, Dialect dialect);

}  // namespace temperix::datatool
