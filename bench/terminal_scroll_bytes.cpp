// Bytes the renderer sends when the document viewer moves one line down or
// up: its window (rows 1-17, columns 2-66) scrolls, then the new line is
// printed. The screen is the viewer's in the middle of a page: frames, the
// position marker, the legend with every viewer key.
#include <cstdio>
#include <string_view>

#include "console/legend_tables.h"
#include "platform/cell_buffer.h"
#include "platform/terminal/renderer.h"
#include "support/frame_cells.h"

namespace {

using namespace temperix;

constexpr Rect kWindow{1, 2, 17, 66};
constexpr std::size_t kGoal = 250;

class CountingSink final : public ByteSink {
 public:
  void write(std::span<const char> bytes) override { count += bytes.size(); }
  std::size_t count = 0;
};

// A line of prose that differs from its neighbours, as a document's does.
void put_document_line(CellBuffer& cells, int row, int line) {
  constexpr std::string_view kWords[] = {"people ", "of this ", "type ", "often ", "prefer ", "a plan ",
                                         "and ",    "keep ",    "to it ", "when ",  "others ", "hesitate, "};
  int column = kWindow.left;
  for (int w = line * 5; column <= kWindow.right; ++w) {
    for (char c : kWords[static_cast<std::size_t>(w) % std::size(kWords)]) {
      if (column > kWindow.right) break;
      cells.put(row, column++, static_cast<std::uint8_t>(c), 0x07);
    }
  }
}

void draw_viewer(CellBuffer& cells, int top_line) {
  testing::draw_frame_cells(cells);
  cells.put(7, 0, 0xD7, 0x07);  // the position marker
  testing::put_cells_text(cells, 21, 2, "Profile of the type you chose", 0x0F);

  auto put_entry = [&](std::size_t entry) {
    testing::put_cells_text(cells, kLegendEntries[entry].row, 69, kLegendEntries[entry].text, 0x07);
  };
  put_entry(kTitleEntry);
  for (std::uint16_t set : {legend::ViewerFits, legend::ViewerMiddle})
    for (std::uint16_t entry : kLegendSets[set]) {
      if (entry == kLegendSetEnd) break;
      put_entry(entry);
    }

  for (int r = kWindow.top; r <= kWindow.bottom; ++r) put_document_line(cells, r, top_line + r - 1);
}

// Bytes for one line down (or up), drawn as the terminal platform draws it:
// once the scroll and the new line are both in the cells.
std::size_t move_one_line(bool down, bool offer, GlyphSet glyphs = GlyphSet::Utf8) {
  CellBuffer cells;
  Renderer renderer(glyphs);
  CountingSink sink;
  OutputBuffer out(sink);
  int top_line = 10;
  draw_viewer(cells, top_line);
  renderer.draw(cells, true, out);
  out.flush();

  sink.count = 0;
  if (down) {
    cells.scroll_up(kWindow, 0x07);
    ++top_line;
    put_document_line(cells, kWindow.bottom, top_line + kWindow.bottom - 1);
  } else {
    cells.scroll_down(kWindow, 0x07);
    --top_line;
    put_document_line(cells, kWindow.top, top_line);
  }
  if (offer)
    renderer.offer_scroll(kWindow, down ? Renderer::ScrollWay::Up : Renderer::ScrollWay::Down);
  renderer.draw(cells, true, out);
  out.flush();
  return sink.count;
}

}  // namespace

int main() {
  const std::size_t down = move_one_line(true, true);
  std::printf("one line down: %zu bytes (goal: at most %zu); redrawn without the terminal's scroll: %zu\n", down,
              kGoal, move_one_line(true, false));
  std::printf("one line up: %zu bytes; redrawn without the terminal's scroll: %zu\n", move_one_line(false, true),
              move_one_line(false, false));
  const std::size_t seven_bit = move_one_line(true, true, GlyphSet::SevenBit);
  std::printf("7-bit terminal: one line down %zu bytes, one line up %zu bytes\n", seven_bit,
              move_one_line(false, true, GlyphSet::SevenBit));
  return down <= kGoal && seven_bit <= kGoal ? 0 : 1;
}
