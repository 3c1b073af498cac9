#pragma once
#include <cstdint>

namespace temperix::mark {

// The bytes with a meaning in the data files: the codes of every text that
// put_text prints, and the marks of a profile document's byte stream.
inline constexpr std::uint8_t PrintEnd = 0x01;
inline constexpr std::uint8_t Reverse = 0x02;
inline constexpr std::uint8_t Intensity = 0x04;
inline constexpr std::uint8_t PageEnd = 0x05;  // also the end mark of a help topic
inline constexpr std::uint8_t Blink = 0x06;
inline constexpr std::uint8_t LineFeed = 0x0A;
inline constexpr std::uint8_t LineEnd = 0x0D;
inline constexpr std::uint8_t Highlight = 0x11;
inline constexpr std::uint8_t FirstPrinted = 0x14;  // the pilcrow, the first sign a printer gets
inline constexpr std::uint8_t LeftPointer = 0x13;  // shows the glyph of 0x11
inline constexpr std::uint8_t PageMark = 0x17;
inline constexpr std::uint8_t FirstPrintable = 0x18;
inline constexpr std::uint8_t DocumentEnd = 0x1A;
inline constexpr std::uint8_t Hyphen = 0x1F;

}  // namespace temperix::mark
