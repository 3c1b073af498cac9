#pragma once
#include <string_view>

namespace temperix {

// Left and right margins (private mode 69, DECLRMM), with which a scroll can
// keep to the text window and leave the key legend beside it alone. Many
// terminals lack them (tmux, VTE, the Linux console), so the terminal is
// asked once at start-up; where it says it has them they are on while the
// program has the terminal, and off again on every way out.
inline constexpr unsigned kMarginMode = 69;
inline constexpr std::string_view kAskMarginMode = "\x1b[?69$p";
inline constexpr std::string_view kMarginModeOn = "\x1b[?69h";
inline constexpr std::string_view kMarginModeOff = "\x1b[?69l";

// The answer's value: 1 set, 2 reset, 3 set for good; 0 (unknown) and 4
// (reset for good) mean no margins.
[[nodiscard]] constexpr bool margins_available(unsigned value) { return value >= 1 && value <= 3; }

}  // namespace temperix
