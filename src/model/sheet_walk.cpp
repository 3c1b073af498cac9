#include "model/sheet_walk.h"

#include "model/document_format.h"

namespace temperix {

bool line_is_indented(std::span<const std::uint8_t> from_line_start) {
  for (const std::uint8_t b : from_line_start) {
    if (b == mark::LineFeed) continue;
    return b != mark::LineEnd && b != mark::PageEnd;
  }
  return true;  // the print end, which the printing finds there
}

SheetWalk::SheetWalk(std::span<const std::uint8_t> document, std::span<const std::uint16_t> page_starts,
                     SheetBody body)
    : document_(document), page_starts_(page_starts), body_(body) {
  sheet_line_ = static_cast<std::uint16_t>(body.first_line + body.header_lines);
  start_page(1);  // the index page is never printed
}

std::uint8_t SheetWalk::byte_at(std::size_t position) const {
  if (position >= document_.size() || document_[position] == mark::DocumentEnd) return mark::PrintEnd;
  return document_[position];
}

void SheetWalk::start_page(std::uint16_t page) {
  page_ = page;
  const std::size_t start = page < page_starts_.size() ? page_starts_[page] : document_.size();
  line_count_ = split_page_lines(document_, start, line_starts_);
  start_line(0);
}

void SheetWalk::start_line(std::uint16_t line) {
  line_ = line;
  position_ = line < line_count_ ? line_starts_[line] : document_.size();
  started_ = line_is_indented(position_ < document_.size() ? document_.subspan(position_) : document_.last(0));
}

PrintedLine SheetWalk::end_line(std::uint16_t line) {
  const PrintedLine printed{page_, line, sheet_, sheet_line_};
  started_ = false;
  if (++sheet_line_ > body_.last_line) {
    ++sheet_;
    sheet_line_ = body_.first_line;
  }
  return printed;
}

std::optional<PrintedLine> SheetWalk::next() {
  while (!ended_) {
    if (gap_due_) {
      gap_due_ = false;
      const bool at_head = sheet_line_ == body_.first_line;
      const std::optional<PrintedLine> gap =
          at_head ? std::nullopt : std::optional<PrintedLine>(end_line(PrintedLine::kPageGap));
      start_page(static_cast<std::uint16_t>(page_ + 1));
      if (gap) return gap;
      continue;
    }
    const std::uint8_t b = byte_at(position_);
    if (b == mark::LineEnd) {
      const PrintedLine printed = end_line(line_);
      start_line(static_cast<std::uint16_t>(line_ + 1));
      return printed;
    }
    if (b == mark::PageEnd) {
      gap_due_ = true;
      if (started_) return end_line(line_);  // a last line without its line end
      continue;
    }
    if (b == mark::PrintEnd) {
      ended_ = true;
      // The rest of the sheet is filled: no line of it starts a new one.
      if (started_) return PrintedLine{page_, line_, sheet_, sheet_line_};
      return std::nullopt;
    }
    if (is_printed(b)) started_ = true;
    ++position_;
  }
  return std::nullopt;
}

std::uint16_t SheetWalk::sheets_of(std::span<const std::uint8_t> document, std::span<const std::uint16_t> page_starts,
                                   SheetBody body) {
  SheetWalk walk(document, page_starts, body);
  while (walk.next()) {
  }
  return walk.sheet();
}

}  // namespace temperix
