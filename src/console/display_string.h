#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/document_format.h"

namespace temperix {

// Inline codes of a DisplayString.
namespace code = mark;

using Bytes = std::span<const std::uint8_t>;

inline Bytes as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What put_text hands back: the byte that ended the text and where the next
// text of a block starts. A text that runs out of bytes ends as if by CR.
struct TextEnd {
  std::uint8_t end_byte = code::LineEnd;
  std::size_t next = 0;
};

}  // namespace temperix
