#include "console/choice_places.h"

#include <array>

#include "platform/ascii_keys.h"

namespace temperix {
namespace {

constexpr std::uint8_t kBlank = ' ';

// The code page 437 line and block glyphs that frame boxes and grid cells.
constexpr bool is_frame(std::uint8_t ch) { return ch >= 0xB0 && ch <= 0xDF; }

// One printed line as the screen shows it across the area; cells the line
// leaves are blank, as the cleared screens have them.
struct PrintedLine {
  std::array<std::uint8_t, kScreenColumns> cells{};
  Rect area{};
  [[nodiscard]] std::uint8_t at(int column) const {
    if (column < area.left || column > area.right || column < 0 || column >= kScreenColumns) return kBlank;
    return cells[static_cast<std::size_t>(column)];
  }
};

bool starts_choice(const PrintedLine& line, int column, bool text_before) {
  const std::uint8_t before = line.at(column - 1);
  if (!is_frame(before) && (before != kBlank || line.at(column - 2) != kBlank)) return false;
  if (line.at(column + 1) == ':') return true;
  if (text_before || line.at(column + 1) != kBlank || line.at(column + 2) != kBlank) return false;
  for (int c = column + 3; c <= line.area.right; ++c)
    if (line.at(c) != kBlank) return true;
  return false;
}

int choice_end(const PrintedLine& line, int column) {
  int end = column;
  for (int c = column + 1; c <= line.area.right; ++c) {
    const std::uint8_t ch = line.at(c);
    if (is_frame(ch)) break;
    if (ch != kBlank) end = c;
  }
  return end;
}

void offer_line(HitMap& places, const PrintedLine& line, int row, char first, char last) {
  bool text_before = false;
  for (int column = line.area.left; column <= line.area.right; ++column) {
    const std::uint8_t ch = line.at(column);
    if (ch >= static_cast<std::uint8_t>(first) && ch <= static_cast<std::uint8_t>(last) &&
        starts_choice(line, column, text_before)) {
      const int end = choice_end(line, column);
      places.add({row, column, row, end}, kAsciiKeys[ch]);
      column = end;
    }
    if (ch != kBlank) text_before = true;
  }
}

// Calls `line_done(row, line)` for each line of a block printed from `row` at
// `column`, as put_text prints: codes below 0x18 take no column but 0x13,
// which shows 0x11.
template <typename LineDone>
void each_printed_line(int row, int column, Bytes block, Rect area, LineDone line_done) {
  PrintedLine line;
  line.area = area;
  line.cells.fill(kBlank);
  int at = column;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i <= block.size(); ++i) {
    // A text that runs out of bytes ends as if by CR; one ended already has no line more.
    if (i == block.size() && i == line_start) return;
    const std::uint8_t b = i < block.size() ? block[i] : code::LineEnd;
    if (b == code::LineEnd || b == code::PageEnd) {
      line_start = i + 1;
      if (row >= area.top && row <= area.bottom) line_done(row, line);
      line.cells.fill(kBlank);
      at = column;
      ++row;
      if (b == code::PageEnd) return;
      continue;
    }
    if (b < code::FirstPrintable && b != code::LeftPointer) continue;
    if (at >= 0 && at < kScreenColumns) line.cells[static_cast<std::size_t>(at)] = b == code::LeftPointer ? 0x11 : b;
    ++at;
  }
}

}  // namespace

void offer_choices(HitMap& places, Rect area, int row, int column, Bytes block, char first, char last) {
  each_printed_line(row, column, block, area, [&](int at, const PrintedLine& line) {
    places.forget({at, area.left, at, area.right});
    offer_line(places, line, at, first, last);
  });
}

void offer_yes_no(HitMap& places, int row, int column, Bytes text) {
  constexpr std::string_view kYesNo = "(Y/N)";
  const Rect whole{row, 0, row, kScreenColumns - 1};
  each_printed_line(row, column, text, whole, [&](int at, const PrintedLine& line) {
    for (int c = 0; c + 4 < kScreenColumns; ++c) {
      bool found = true;
      for (std::size_t i = 0; i < kYesNo.size() && found; ++i)
        found = line.at(c + static_cast<int>(i)) == static_cast<std::uint8_t>(kYesNo[i]);
      if (!found) continue;
      places.add({at, c, at, c + 1}, kAsciiKeys['Y']);
      places.add({at, c + 3, at, c + 4}, kAsciiKeys['N']);
    }
  });
}

}  // namespace temperix
