#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace temperix {

// The code page 437 code of each byte 0x80-0xFF that a terminal of an 8-bit
// character set sends, 0 where the code page has no such character.
using EightBitKeys = std::array<std::uint8_t, 128>;

// The table of `charset` (a name iconv knows, such as the locale's
// ISO-8859-1); empty where no byte above 0x7F is a character of its own:
// UTF-8, ASCII, the sets of several bytes a character, a name unknown.
std::optional<EightBitKeys> eight_bit_keys(const char* charset);

}  // namespace temperix
