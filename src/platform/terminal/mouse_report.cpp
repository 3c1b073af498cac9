#include "platform/terminal/mouse_report.h"

#include <algorithm>

namespace temperix {
namespace {

constexpr unsigned kButtonBits = 0x03;
constexpr unsigned kMotion = 0x20;
constexpr unsigned kWheel = 0x40;
constexpr unsigned kExtraButtons = 0x80;  // buttons 8 to 11
constexpr unsigned kReleased = 0x03;      // the older form's release
constexpr unsigned kX10Offset = 32;

// A 1-based cell as the Key's 0-based one.
std::int16_t from_one(unsigned value) { return static_cast<std::int16_t>(std::min<unsigned>(value, 0x7FFF) - 1); }

std::optional<Key> report_key(unsigned button, unsigned column, unsigned row, bool pressed) {
  if (!pressed || column == 0 || row == 0 || (button & (kMotion | kExtraButtons)) != 0) return std::nullopt;
  const unsigned which = button & kButtonBits;
  std::uint8_t scan = scan::MouseClick;
  if ((button & kWheel) != 0) {
    if (which > 1) return std::nullopt;  // the wheel tilted sideways
    scan = which == 0 ? scan::WheelUp : scan::WheelDown;
  } else if (which != 0) {
    return std::nullopt;
  }
  return Key{0, scan, from_one(row), from_one(column)};
}

}  // namespace

std::optional<Key> sgr_mouse_key(unsigned button, unsigned column, unsigned row, std::uint8_t final_byte) {
  return report_key(button, column, row, final_byte == 'M');
}

std::optional<Key> x10_mouse_key(std::uint8_t button, std::uint8_t column, std::uint8_t row) {
  // A cell beyond what the form can carry comes as 0.
  if (button < kX10Offset || column <= kX10Offset || row <= kX10Offset) return std::nullopt;
  const unsigned b = button - kX10Offset;
  const bool released = (b & kWheel) == 0 && (b & kButtonBits) == kReleased;
  return report_key(b, column - kX10Offset, row - kX10Offset, !released);
}

}  // namespace temperix
