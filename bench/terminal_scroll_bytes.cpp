// Bytes the renderer sends when the document viewer moves one line down or
// up: its window (rows 1-17, columns 2-66) scrolls, then the new line is
// printed. The screen is the viewer's in the middle of a page: frames, the
// position marker, the legend with every viewer key. Measured for terminals
// with left and right margins and for those without, beside a curses
// program making the same step on the same screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/legend_tables.h"
#include "codepage/cp437.h"
#include "curses_comparison.h"
#include "platform/cell_buffer.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/renderer.h"
#include "support/frame_cells.h"
#include "terminal_pty_session.h"

namespace {

using namespace temperix;
using namespace std::chrono_literals;

constexpr Rect kWindow{1, 2, 17, 66};
// Without margins no more than before they came; with them the legend stays.
constexpr std::size_t kGoal = 250;
constexpr std::size_t kMarginsGoal = 150;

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

// The viewer after one line down from its first screen.
void step_down(CellBuffer& cells, int top_line) {
  cells.scroll_up(kWindow, 0x07);
  put_document_line(cells, kWindow.bottom, top_line + 1 + kWindow.bottom - 1);
}

struct Way {
  bool offer = true;  // the terminal's scroll may be used
  GlyphSet glyphs = GlyphSet::Utf8;
  bool margins = false;
};

// Bytes for one line down (or up), drawn as the terminal platform draws it:
// once the scroll and the new line are both in the cells.
std::size_t move_one_line(bool down, Way way) {
  CellBuffer cells;
  Renderer renderer(way.glyphs);
  renderer.use_margins(way.margins);
  CountingSink sink;
  OutputBuffer out(sink);
  int top_line = 10;
  draw_viewer(cells, top_line);
  renderer.draw(cells, true, out);
  out.flush();

  sink.count = 0;
  if (down) {
    step_down(cells, top_line);
  } else {
    cells.scroll_down(kWindow, 0x07);
    --top_line;
    put_document_line(cells, kWindow.top, top_line);
  }
  if (way.offer) renderer.offer_scroll(kWindow, down ? Renderer::ScrollWay::Up : Renderer::ScrollWay::Down);
  renderer.draw(cells, true, out);
  out.flush();
  return sink.count;
}

bench::CellSource cells_of(const CellBuffer& cells) {
  return [&cells](int row, int column) {
    const Cell cell = cells.at(row, column);
    const CellLook look = look_of(cell.ch, cell.attr, true);
    return bench::ScreenFileCell{kCp437Glyphs[look.ch], look.fg == kAnyColour ? 7 : look.fg, look.bg};
  };
}

// The curses program's bytes for the same line down, the median of a few runs.
std::size_t curses_one_line(const std::string& program) {
  CellBuffer before;
  draw_viewer(before, 10);
  CellBuffer after = before;
  step_down(after, 10);
  const bench::ScreenFile screens({cells_of(before), cells_of(after)});
  const std::string new_line = [&] {
    std::string text;
    for (int c = kWindow.left; c < kWindow.left + 20; ++c) text += static_cast<char>(after.at(kWindow.bottom, c).ch);
    return text;
  }();

  std::vector<std::size_t> steps;
  for (int run = 0; run < 5; ++run) {
    PtySession session(program, "/tmp",
                       std::vector<std::string>{"CURSES_SCREEN=" + screens.path(), "CURSES_ACTION=scroll"});
    if (!session.wait_for([](const VtermScreen& s) { return s.shows("Line"); }, 10s)) return 0;
    session.read_for(200ms);
    const std::size_t shown = session.bytes_received();
    session.send("j");
    session.wait_for([&](const VtermScreen& s) { return s.text(kWindow.bottom, kWindow.left, 20) == new_line; }, 5s);
    session.read_for(200ms);
    steps.push_back(session.bytes_received() - shown);
    session.send("q");
    session.wait_exit(5s);
  }
  std::sort(steps.begin(), steps.end());
  return steps[steps.size() / 2];
}

}  // namespace

int main() {
  const Way plain;
  const Way redrawn{false, GlyphSet::Utf8, false};
  const Way margins{true, GlyphSet::Utf8, true};
  const Way seven_bit{true, GlyphSet::SevenBit, false};
  const Way seven_bit_margins{true, GlyphSet::SevenBit, true};

  const std::size_t down = move_one_line(true, plain);
  const std::size_t up = move_one_line(false, plain);
  const std::size_t margin_down = move_one_line(true, margins);
  const std::size_t margin_up = move_one_line(false, margins);
  std::printf("with left and right margins: one line down %zu bytes, up %zu (goal: at most %zu)\n", margin_down,
              margin_up, kMarginsGoal);
  std::printf("without them: one line down %zu bytes, up %zu (goal: at most %zu); redrawn without the terminal's "
              "scroll: %zu, %zu\n",
              down, up, kGoal, move_one_line(true, redrawn), move_one_line(false, redrawn));
  const std::size_t seven_bit_down = move_one_line(true, seven_bit);
  std::printf("7-bit terminal: one line down %zu bytes, up %zu; with margins %zu, %zu\n", seven_bit_down,
              move_one_line(false, seven_bit), move_one_line(true, seven_bit_margins),
              move_one_line(false, seven_bit_margins));
  if (const auto curses = bench::curses_program()) {
    std::printf("curses program, same screen, one line down: %zu bytes (median of 5 runs)\n",
                curses_one_line(*curses));
  } else {
    std::puts(bench::kNoCurses);
  }
  const bool within = std::max(down, up) <= kGoal && seven_bit_down <= kGoal &&
                      std::max(margin_down, margin_up) <= kMarginsGoal;
  return within ? 0 : 1;
}
