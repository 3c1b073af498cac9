#include "model/document_decoder.h"

#include "model/document_format.h"

namespace temperix {

DecodedDocument decode_document(std::span<std::uint8_t> bytes, PageStartTable& pages) {
  DecodedDocument decoded;
  bool highlight = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t b = bytes[i] == mark::Hyphen ? std::uint8_t{'-'} : bytes[i];
    if (b == mark::Highlight) {
      highlight = !highlight;
    } else {
      b = highlight ? static_cast<std::uint8_t>(b | 0x80) : static_cast<std::uint8_t>(b & 0x7F);
    }
    bytes[i] = b;
    if (b == mark::DocumentEnd) {
      decoded.end = i + 1;
      return decoded;
    }
    if (b == mark::PageMark) {
      if (decoded.page_count == kMaxPages) {
        decoded.end = i;
        return decoded;
      }
      pages[decoded.page_count++] = static_cast<std::uint16_t>(i + 1);
    }
  }
  decoded.end = bytes.size();
  return decoded;
}

std::uint16_t split_page_lines(std::span<const std::uint8_t> document, std::size_t page_start,
                               LineStartTable& lines) {
  lines[0] = static_cast<std::uint16_t>(page_start);
  std::uint16_t count = 1;
  for (std::size_t i = page_start; i < document.size(); ++i) {
    const std::uint8_t b = document[i];
    if (b == mark::PageEnd || b == mark::DocumentEnd) break;
    if (b != mark::LineEnd) continue;
    if (count == kMaxPageLines) break;
    lines[count++] = static_cast<std::uint16_t>(i + 1);
  }
  return count;
}

}  // namespace temperix
