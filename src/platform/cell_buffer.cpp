#include "platform/cell_buffer.h"

#include <algorithm>

namespace temperix {

void CellBuffer::put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (inside(row, column)) cells_[index(row, column)] = Cell{ch, attr};
}

void CellBuffer::put_char(int row, int column, std::uint8_t ch) {
  if (inside(row, column)) cells_[index(row, column)].ch = ch;
}

Cell CellBuffer::read(int row, int column) const {
  return inside(row, column) ? cells_[index(row, column)] : Cell{' ', 0x07};
}

Rect CellBuffer::clipped(Rect area) {
  area.top = std::max(area.top, 0);
  area.left = std::max(area.left, 0);
  area.bottom = std::min(area.bottom, kScreenRows - 1);
  area.right = std::min(area.right, kScreenColumns - 1);
  return area;
}

void CellBuffer::copy_row(int from, int to, int left, int right) {
  for (int c = left; c <= right; ++c) cells_[index(to, c)] = cells_[index(from, c)];
}

void CellBuffer::scroll_up(Rect area, std::uint8_t fill_attr) {
  area = clipped(area);
  if (area.top > area.bottom || area.left > area.right) return;
  for (int r = area.top; r < area.bottom; ++r) copy_row(r + 1, r, area.left, area.right);
  blank({area.bottom, area.left, area.bottom, area.right}, fill_attr);
}

void CellBuffer::scroll_down(Rect area, std::uint8_t fill_attr) {
  area = clipped(area);
  if (area.top > area.bottom || area.left > area.right) return;
  for (int r = area.bottom; r > area.top; --r) copy_row(r - 1, r, area.left, area.right);
  blank({area.top, area.left, area.top, area.right}, fill_attr);
}

void CellBuffer::blank(Rect area, std::uint8_t fill_attr) {
  area = clipped(area);
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) cells_[index(r, c)] = Cell{' ', fill_attr};
}

}  // namespace temperix
