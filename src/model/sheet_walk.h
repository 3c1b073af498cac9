#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "model/document_decoder.h"
#include "model/document_format.h"

namespace temperix {

// The body of a printed sheet: the sheet lines it runs over, and how many
// of the first sheet's the person's header takes.
struct SheetBody {
  std::uint16_t first_line = 5;  // after the top margin
  std::uint16_t last_line = 59;
  std::uint16_t header_lines = 5;  // four lines and an empty one
};
// The built-in printer set-up's.
inline constexpr SheetBody kBuiltInSheetBody{};

// One line of a document as it is printed.
struct PrintedLine {
  static constexpr std::uint16_t kPageGap = 0xFFFF;
  std::uint16_t page = 0;
  std::uint16_t line = 0;  // of its page, from 0; kPageGap for the empty line after a page
  std::uint16_t sheet = 1;
  std::uint16_t sheet_line = 0;
};

// Where the lines of a decoded document fall on the sheets when it is
// printed, pages 1 to the print end: each page's lines, then one empty line
// that parts it from the next, left out at the head of a sheet, where the
// margin parts them. A page's last line without its line end still ends
// there. This is the printing's own layout, walked without printing, for
// what a sheet must know before it is printed (how many there are) and for
// checking where the headings of a document fall.
class SheetWalk {
 public:
  SheetWalk(std::span<const std::uint8_t> document, std::span<const std::uint16_t> page_starts, SheetBody body);

  // The next line; empty once the print end is reached.
  std::optional<PrintedLine> next();
  // The sheet of the line that next() gives: at the end, the sheets in all.
  [[nodiscard]] std::uint16_t sheet() const { return sheet_; }

  // The sheets a whole job takes.
  [[nodiscard]] static std::uint16_t sheets_of(std::span<const std::uint8_t> document,
                                               std::span<const std::uint16_t> page_starts, SheetBody body);

 private:
  void start_page(std::uint16_t page);
  void start_line(std::uint16_t line);
  [[nodiscard]] std::uint8_t byte_at(std::size_t position) const;
  PrintedLine end_line(std::uint16_t line);

  std::span<const std::uint8_t> document_;
  std::span<const std::uint16_t> page_starts_;
  SheetBody body_;
  LineStartTable line_starts_{};
  std::uint16_t line_count_ = 0;
  std::uint16_t page_ = 0;
  std::uint16_t line_ = 0;
  std::size_t position_ = 0;
  std::uint16_t sheet_ = 1;
  std::uint16_t sheet_line_ = 0;
  bool started_ = false;  // the paper line in hand has its indent or text
  bool gap_due_ = false;  // the page's last line is out; its empty line is next
  bool ended_ = false;
};

// Whether the printing indents the line that starts these bytes: not one
// that is empty, nor the empty last line of a page. A CR-LF document's line
// starts with the LF of the line end before it, which is looked past.
[[nodiscard]] bool line_is_indented(std::span<const std::uint8_t> from_line_start);

// Whether a document byte is printed: text, and the two signs of the code
// page below 0x18 (pilcrow and section). Codes, marks, line feeds and
// highlighted runs (bit 7) are the screen's alone.
[[nodiscard]] constexpr bool is_printed(std::uint8_t b) {
  return b >= mark::FirstPrinted && b <= 0x7E && b != mark::PageMark;
}

}  // namespace temperix
