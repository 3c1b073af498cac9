#pragma once
// The floor a figure is set beside: the fewest bytes a program written for
// that one change would send. It writes only the cells that change, each run
// reached by the shortest cursor move (absolute, relative, or writing again
// the cells in between), with the shortest colour change, as UTF-8; a line
// scroll is made by the terminal's region (and margins, where there are
// some), its new row written while the cursor is there.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "terminal_vterm_screen.h"

namespace temperix::bench {

// One cell as a terminal shows it, its colours as they were sent.
struct PictureCell {
  char32_t glyph = U' ';
  int fg = -1;  // a palette index, -1 the default, -2 direct
  std::uint32_t fg_rgb = 0;
  int bg = -1;
  std::uint32_t bg_rgb = 0;
  friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

class Picture {
 public:
  Picture(int rows, int columns);
  explicit Picture(const VtermScreen& screen);
  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }
  // Where the cursor was left (-1 where that is not known), and the colours
  // in force; empty when not known.
  int cursor_row = -1;
  int cursor_column = -1;
  std::optional<PictureCell> pen;
  [[nodiscard]] PictureCell& at(int row, int column) { return cells_[index(row, column)]; }
  [[nodiscard]] const PictureCell& at(int row, int column) const { return cells_[index(row, column)]; }

 private:
  [[nodiscard]] std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }
  int rows_;
  int columns_;
  std::vector<PictureCell> cells_;
};

// Rows top..bottom moved up (or down) a line, in columns left..right, or
// across the window without margins.
struct LineScroll {
  int top;
  int bottom;
  int left;
  int right;
  bool margins;
  bool up = true;
};

// Bytes that take `before` to `after`: the scroll first where one is given,
// the blank row it brings in black, from the cursor and colours of `before`.
std::size_t floor_bytes(const Picture& before, const Picture& after, std::optional<LineScroll> scroll = {});

}  // namespace temperix::bench
