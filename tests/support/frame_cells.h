#pragma once
// Realistic screens written straight into a cell buffer, for renderer tests
// and byte-count benchmarks: the program's fixed frame and plain text runs.
#include <cstdint>
#include <string_view>

#include "platform/cell_buffer.h"

namespace temperix::testing {

inline void put_cells_text(CellBuffer& cells, int row, int column, std::string_view text, std::uint8_t attr) {
  for (char c : text) cells.put(row, column++, static_cast<std::uint8_t>(c), attr);
}

// The upper (double-line) and lower (single-line) frames with their dividers.
inline void draw_frame_cells(CellBuffer& cells) {
  for (int c = 0; c < kScreenColumns; ++c) {
    cells.put(0, c, 0xCD, 0x07);
    cells.put(18, c, 0xCD, 0x07);
    cells.put(19, c, 0xC4, 0x07);
    cells.put(23, c, 0xC4, 0x07);
  }
  for (int r = 1; r < 18; ++r)
    for (int c : {0, 68, 79}) cells.put(r, c, 0xBA, 0x07);
  for (int r = 20; r < 23; ++r)
    for (int c : {0, 68, 79}) cells.put(r, c, 0xB3, 0x07);
}

}  // namespace temperix::testing
