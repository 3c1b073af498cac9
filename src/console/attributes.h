#pragma once
#include <cstdint>

namespace temperix::attr {
inline constexpr std::uint8_t Normal = 0x07;
inline constexpr std::uint8_t Bright = 0x0F;
inline constexpr std::uint8_t Reverse = 0x70;
inline constexpr std::uint8_t ReverseBright = 0x78;
inline constexpr std::uint8_t Blinking = 0x87;
inline constexpr std::uint8_t Hidden = 0x00;
inline constexpr std::uint8_t PrintScreen = 0xF0;
}  // namespace temperix::attr
