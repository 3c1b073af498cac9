#pragma once
#include <cstdint>

namespace temperix {

// A key as the PC keyboard reports it: character code and scan code.
// A mouse report comes the same way, with one of the mouse scan codes below
// (no PC key has them) and the screen cell it happened on; the console turns
// it into the key of the place clicked, so screens never see one.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  std::int16_t row = 0;  // mouse reports only
  std::int16_t column = 0;
  friend constexpr bool operator==(Key, Key) = default;
};

namespace scan {
inline constexpr std::uint8_t Esc = 0x01;
inline constexpr std::uint8_t Backspace = 0x0E;
inline constexpr std::uint8_t Tab = 0x0F;
inline constexpr std::uint8_t Enter = 0x1C;
inline constexpr std::uint8_t Space = 0x39;
inline constexpr std::uint8_t F1 = 0x3B;
inline constexpr std::uint8_t F2 = 0x3C;
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t Home = 0x47;
inline constexpr std::uint8_t Up = 0x48;
inline constexpr std::uint8_t PgUp = 0x49;
inline constexpr std::uint8_t Left = 0x4B;
inline constexpr std::uint8_t Right = 0x4D;
inline constexpr std::uint8_t End = 0x4F;
inline constexpr std::uint8_t Down = 0x50;
inline constexpr std::uint8_t PgDn = 0x51;
inline constexpr std::uint8_t Insert = 0x52;
inline constexpr std::uint8_t Del = 0x53;
inline constexpr std::uint8_t ShiftF1 = 0x54;
inline constexpr std::uint8_t F11 = 0x85;
inline constexpr std::uint8_t F12 = 0x86;
// Letters taken by scan code so that either case works.
inline constexpr std::uint8_t Y = 0x15;
inline constexpr std::uint8_t U = 0x16;
inline constexpr std::uint8_t A = 0x1E;
inline constexpr std::uint8_t S = 0x1F;
inline constexpr std::uint8_t F = 0x21;
inline constexpr std::uint8_t B = 0x30;
inline constexpr std::uint8_t N = 0x31;
inline constexpr std::uint8_t M = 0x32;
// Mouse reports.
inline constexpr std::uint8_t MouseClick = 0xF0;  // the left button went down
inline constexpr std::uint8_t WheelUp = 0xF1;
inline constexpr std::uint8_t WheelDown = 0xF2;
}  // namespace scan

// A character typed that code page 437 lacks (ø, €): a key of neither
// character code nor scan code, which every screen refuses as it refuses any
// key it does not take.
inline constexpr Key kUncodedCharacter{0, 0};

[[nodiscard]] constexpr bool is_mouse(Key key) {
  return key.code == 0 && key.scan >= scan::MouseClick && key.scan <= scan::WheelDown;
}

}  // namespace temperix
