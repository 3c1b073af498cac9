#pragma once
#include <cstdint>

namespace temperix::mark {

// The marks of a profile document's byte stream.
inline constexpr std::uint8_t PrintEnd = 0x01;
inline constexpr std::uint8_t PageEnd = 0x05;
inline constexpr std::uint8_t LineFeed = 0x0A;
inline constexpr std::uint8_t LineEnd = 0x0D;
inline constexpr std::uint8_t Highlight = 0x11;
inline constexpr std::uint8_t PageMark = 0x17;
inline constexpr std::uint8_t DocumentEnd = 0x1A;
inline constexpr std::uint8_t Hyphen = 0x1F;

}  // namespace temperix::mark
