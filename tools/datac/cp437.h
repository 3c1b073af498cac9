#pragma once
#include <cstdint>
#include <optional>

namespace temperix::datatool {

// The code page 437 byte whose glyph is this character; ASCII maps to itself.
// Nothing for characters the code page lacks and for C0 controls, which are
// never glyphs in a source.
std::optional<std::uint8_t> cp437_byte(char32_t code_point);

// The character whose glyph code page 437 shows for this byte (U+0000 for 0x00).
char32_t cp437_glyph(std::uint8_t byte);

}  // namespace temperix::datatool
