// Bytes the renderer sends for one frame of the main menu's idle indicator
// (six cells on row 21, rewritten every three ticks), against a full screen:
// for a UTF-8 terminal at each colour depth, beside their floors (see
// screen_floor.h), and for one that takes 7-bit bytes only (an 8-bit
// locale, or none).
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cell_buffer.h"
#include "platform/terminal/renderer.h"
#include "screen_floor.h"
#include "support/frame_cells.h"
#include "terminal_vterm_screen.h"

namespace {

using namespace temperix;

// Counts the bytes and shows them on an emulator, for the floor.
class CountingSink final : public ByteSink {
 public:
  void write(std::span<const char> bytes) override {
    count += bytes.size();
    terminal.feed(std::string_view(bytes.data(), bytes.size()));
  }
  std::size_t count = 0;
  VtermScreen terminal{kScreenRows, kScreenColumns};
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

struct Figures {
  std::size_t full = 0;
  double average_frame = 0;
  double frame_floor = 0;
  std::size_t first_frame = 0;  // its colours set after the screen's last cell
  std::size_t worst_frame = 0;  // of the others
  std::size_t scroll = 0;
};

Figures measure(GlyphSet glyphs, ColourDepth depth) {
  CellBuffer cells;
  Renderer renderer(glyphs);
  renderer.set_colour_depth(depth);
  CountingSink sink;
  sink.terminal.feed("\x1b[?7l");
  OutputBuffer out(sink);
  Figures figures;

  draw_main_menu(cells);
  draw_indicator_frame(cells, 0);
  renderer.draw(cells, true, out);
  out.flush();
  figures.full = sink.count;

  constexpr int kFrames = 100;
  std::size_t total = 0;
  std::size_t floors = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    // The headline was the last thing drawn before the wait began.
    sink.count = 0;
    const bench::Picture before(sink.terminal);
    draw_indicator_frame(cells, frame);
    renderer.draw(cells, true, out);
    out.flush();
    floors += bench::floor_bytes(before, bench::Picture(sink.terminal));
    total += sink.count;
    if (frame == 1) figures.first_frame = sink.count;
    else figures.worst_frame = std::max(figures.worst_frame, sink.count);
  }
  figures.average_frame = static_cast<double>(total) / kFrames;
  figures.frame_floor = static_cast<double>(floors) / kFrames;

  sink.count = 0;
  cells.scroll_up(Rect{0, 0, 18, 79}, 0x07);
  renderer.draw(cells, true, out);
  out.flush();
  figures.scroll = sink.count;
  return figures;
}

}  // namespace

int main() {
  bool within_goal = true;
  const struct {
    GlyphSet glyphs;
    ColourDepth depth;
    const char* name;
  } terminals[] = {
      {GlyphSet::Utf8, ColourDepth::Sixteen, "UTF-8 terminal, its own 16 colours"},
      {GlyphSet::Utf8, ColourDepth::Indexed, "UTF-8 terminal, the PC's colours of 256"},
      {GlyphSet::Utf8, ColourDepth::Direct, "UTF-8 terminal, the PC's colours exactly"},
      {GlyphSet::SevenBit, ColourDepth::Sixteen, "7-bit terminal"},
  };
  for (const auto& t : terminals) {
    const Figures f = measure(t.glyphs, t.depth);
    std::printf("%s\n", t.name);
    std::printf("  full screen: %zu bytes\n", f.full);
    if (t.glyphs == GlyphSet::Utf8)
      std::printf("  idle indicator frame: %.1f bytes on average (floor %.1f), the first %zu, the others %zu at most "
                  "(goal: at most 20)\n",
                  f.average_frame, f.frame_floor, f.first_frame, f.worst_frame);
    else
      std::printf("  idle indicator frame: %.1f bytes on average, the first %zu, the others %zu at most (goal: at "
                  "most 20)\n",
                  f.average_frame, f.first_frame, f.worst_frame);
    std::printf("  one scroll step of the upper frame: %zu bytes\n", f.scroll);
    within_goal = within_goal && f.worst_frame <= 20;
  }
  return within_goal ? 0 : 1;
}
