#pragma once
#include <array>

#include "platform/screen.h"

namespace temperix {

// The 80x25 cell array behind every Screen implementation.
class CellBuffer {
 public:
  CellBuffer() { cells_.fill(Cell{}); }

  [[nodiscard]] static constexpr bool inside(int row, int column) {
    return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
  }
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr);
  void put_char(int row, int column, std::uint8_t ch);
  [[nodiscard]] Cell read(int row, int column) const;
  void scroll_up(Rect area, std::uint8_t fill_attr);
  void scroll_down(Rect area, std::uint8_t fill_attr);
  void blank(Rect area, std::uint8_t fill_attr);
  void fill(Cell cell) { cells_.fill(cell); }

  [[nodiscard]] const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

 private:
  static constexpr std::size_t index(int row, int column) {
    return static_cast<std::size_t>(row * kScreenColumns + column);
  }
  static Rect clipped(Rect area);
  void copy_row(int from, int to, int left, int right);

  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
};

}  // namespace temperix
