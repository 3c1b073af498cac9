#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document_format.h"

namespace temperix::datatool {

using Bytes = std::vector<std::uint8_t>;

// Bytes with a meaning to the readers of the data files.
namespace byte = temperix::mark;

// Help texts are shown byte for byte; documents are decoded first, which
// clears bit 7 outside highlighted runs and sets it inside them.
enum class Dialect { Help, Document };

struct EncodedLine {
  Bytes bytes;
  std::size_t width = 0;  // columns the line takes on screen
  std::string error;      // empty when the line is valid
};

// Encodes one source line (no line end) to the bytes that show it.
EncodedLine encode_line(std::string_view text, Dialect dialect);

}  // namespace temperix::datatool
