// Bytes the renderer sends for one frame of the main menu's idle indicator
// (six cells on row 21, rewritten every three ticks), against a full screen.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/cell_buffer.h"
#include "platform/terminal/renderer.h"
#include "support/frame_cells.h"

namespace {

using namespace temperix;

class CountingSink final : public ByteSink {
 public:
  void write(std::span<const char> bytes) override { count += bytes.size(); }
  std::size_t count = 0;
};

// Roughly what the main menu shows: both frames, the menu box, its lines.
void draw_main_menu(CellBuffer& cells) {
  testing::draw_frame_cells(cells);
  testing::put_cells_text(cells, 2, 29, " MAIN MENU ", 0x70);
  for (int c = 13; c <= 55; ++c) {
    cells.put(4, c, 0xCD, 0x07);
    cells.put(14, c, 0xCD, 0x07);
  }
  testing::put_cells_text(cells, 7, 27, " A: Assessment", 0x0F);
  testing::put_cells_text(cells, 9, 27, " B: Profiles", 0x0F);
  testing::put_cells_text(cells, 11, 27, " C: Records", 0x0F);
  testing::put_cells_text(cells, 21, 18, "Temperix - The Computer Version", 0x0F);
  testing::put_cells_text(cells, 9, 69, " A\x1A" "C Start", 0x07);
}

void draw_indicator_frame(CellBuffer& cells, int frame) {
  constexpr int kBulletCell[] = {5, 4, 3, 2, 1, 0, 1, 2, 3, 4};
  for (int i = 0; i < 6; ++i) cells.put(21, 71 + i, i == kBulletCell[frame % 10] ? 0x07 : 0xF9, 0x0F);
}

}  // namespace

int main() {
  CellBuffer cells;
  Renderer renderer;
  CountingSink sink;
  OutputBuffer out(sink);

  draw_main_menu(cells);
  draw_indicator_frame(cells, 0);
  renderer.draw(cells, true, out);
  out.flush();
  const std::size_t full = sink.count;

  constexpr int kFrames = 100;
  std::size_t total = 0;
  std::size_t worst = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    // The headline was the last thing drawn before the wait began.
    sink.count = 0;
    draw_indicator_frame(cells, frame);
    renderer.draw(cells, true, out);
    out.flush();
    total += sink.count;
    worst = std::max(worst, sink.count);
  }

  sink.count = 0;
  cells.scroll_up(Rect{0, 0, 18, 79}, 0x07);
  renderer.draw(cells, true, out);
  out.flush();
  const std::size_t scroll = sink.count;

  std::printf("full screen: %zu bytes\n", full);
  std::printf("idle indicator frame: %.1f bytes on average, %zu at most (goal: at most 20)\n",
              static_cast<double>(total) / kFrames, worst);
  std::printf("one scroll step of the upper frame: %zu bytes\n", scroll);
  return worst <= 20 ? 0 : 1;
}
