#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key.h"

namespace temperix {

// Button and wheel reports with SGR coordinates: on while the program has
// the terminal, off on every way out. Shift with the mouse still selects
// text in most terminals.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

// What a mouse report means to the program: a left press or a wheel notch,
// at a terminal cell counted from 0 (row and column of the Key); nothing for
// releases, moves and the other buttons, whatever modifiers are held.
//
// "\e[<button;column;row" ended by M (pressed) or m (released), 1-based.
std::optional<Key> sgr_mouse_key(unsigned button, unsigned column, unsigned row, std::uint8_t final_byte);
// "\e[M" and three bytes, each the value plus 32, the cells 1-based: what a
// terminal without SGR coordinates sends instead.
std::optional<Key> x10_mouse_key(std::uint8_t button, std::uint8_t column, std::uint8_t row);

}  // namespace temperix
