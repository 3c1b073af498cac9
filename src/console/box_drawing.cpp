#include "console/box_drawing.h"

namespace temperix {

void draw_box(Screen& screen, Rect box, const BoxLines& lines, std::uint8_t attribute, bool keep_inside) {
  const int inner = box.right - box.left - 1;
  screen.put(box.top, box.left, lines.top_left, attribute);
  screen.put_repeated(box.top, box.left + 1, lines.across, attribute, inner);
  screen.put(box.top, box.right, lines.top_right, attribute);
  for (int row = box.top + 1; row < box.bottom; ++row) {
    screen.put(row, box.left, lines.side, attribute);
    if (!keep_inside) screen.put_repeated(row, box.left + 1, ' ', attribute, inner);
    screen.put(row, box.right, lines.side, attribute);
  }
  screen.put(box.bottom, box.left, lines.bottom_left, attribute);
  screen.put_repeated(box.bottom, box.left + 1, lines.across, attribute, inner);
  screen.put(box.bottom, box.right, lines.bottom_right, attribute);
}

}  // namespace temperix
