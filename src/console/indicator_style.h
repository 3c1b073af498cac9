#pragma once
#include <cstdint>
#include <string_view>

namespace temperix {

struct IndicatorStyle {
  std::uint8_t period;       // ticks between frames
  std::uint8_t frame_count;
  std::uint8_t width;        // cells per frame
  std::uint8_t row;
  std::uint8_t column;
  std::uint8_t attribute;
  std::string_view frames;   // frame_count * width characters
};

// A bullet swinging among five small dots, inside the indicator box.
inline constexpr IndicatorStyle kStandardIndicator{
    3, 10, 6, 21, 71, 0x0F,
    "\xf9\xf9\xf9\xf9\xf9\x07"
    "\xf9\xf9\xf9\xf9\x07\xf9"
    "\xf9\xf9\xf9\x07\xf9\xf9"
    "\xf9\xf9\x07\xf9\xf9\xf9"
    "\xf9\x07\xf9\xf9\xf9\xf9"
    "\x07\xf9\xf9\xf9\xf9\xf9"
    "\xf9\x07\xf9\xf9\xf9\xf9"
    "\xf9\xf9\x07\xf9\xf9\xf9"
    "\xf9\xf9\xf9\x07\xf9\xf9"
    "\xf9\xf9\xf9\xf9\x07\xf9"};

// Row is the help window's title row, set when the window opens.
inline constexpr IndicatorStyle help_arrow_indicator(std::uint8_t row) {
  return {3, 4, 1, row, 72, 0x0F, "\x10\x1f\x11\x1e"};
}

// Column follows the characters typed into the field.
inline constexpr IndicatorStyle input_marker_indicator(std::uint8_t column) {
  return {2, 2, 1, 6, column, 0x0F, " _"};
}

}  // namespace temperix
