#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace temperix::datatool {

struct DecodedChar {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The character starting at text[pos]; nothing for malformed, overlong or
// surrogate sequences.
std::optional<DecodedChar> decode_utf8(std::string_view text, std::size_t pos);

}  // namespace temperix::datatool
