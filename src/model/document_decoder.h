#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace temperix {

inline constexpr std::size_t kMaxPages = 250;
inline constexpr std::size_t kMaxPageLines = 250;

using PageStartTable = std::array<std::uint16_t, kMaxPages>;
using LineStartTable = std::array<std::uint16_t, kMaxPageLines>;

struct DecodedDocument {
  std::uint16_t page_count = 0;
  // One past the last decoded byte: after the document end, before a page
  // mark the table had no room for, or the end of the bytes read.
  std::size_t end = 0;
};

// Decodes a document in place in one pass: hyphen codes become hyphens, bytes
// inside highlighted runs get bit 7 and all others lose it, and every page
// mark's next byte goes into `pages`. Stops at the document end, at a page
// mark past the table's 250 entries, or at the end of `bytes` (16,000 at
// most, as positions are 16-bit).
DecodedDocument decode_document(std::span<std::uint8_t> bytes, PageStartTable& pages);

// Fills `lines` with the starts of the lines of the page that starts at
// `page_start`, and gives their count (1 to 250). Stops at the page end, at
// the document end, or at the end of `document`, the decoded bytes.
std::uint16_t split_page_lines(std::span<const std::uint8_t> document, std::size_t page_start,
                               LineStartTable& lines);

}  // namespace temperix
