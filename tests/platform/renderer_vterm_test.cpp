// The renderer's output fed to a real terminal emulator must show what the
// cell buffer holds, glyph and colour, after any sequence of changes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/renderer.h"
#include "terminal_vterm_screen.h"

namespace temperix {
namespace {

class StringSink final : public ByteSink {
 public:
  void write(std::span<const char> bytes) override { text.append(bytes.data(), bytes.size()); }
  std::string text;
};

struct Harness {
  CellBuffer cells;
  Renderer renderer;
  StringSink sink;
  OutputBuffer out{sink};
  VtermScreen terminal{kScreenRows, kScreenColumns};

  Harness() { terminal.feed("\x1b[?7l"); }  // autowrap off, as the platform sets it

  std::size_t draw(bool blink_visible = true) {
    sink.text.clear();
    renderer.draw(cells, blink_visible, out);
    out.flush();
    terminal.feed(sink.text);
    return sink.text.size();
  }
};

// Every cell as the terminal shows it against what the buffer asks for; the
// first few differences are reported.
testing::AssertionResult shows_cells(const Harness& h, bool blink_visible) {
  int wrong = 0;
  std::string report;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell cell = h.cells.at(r, c);
      const CellLook want = look_of(cell.ch, cell.attr, blink_visible);
      const VtermScreen::Shown got = h.terminal.at(r, c);
      const bool ok = got.glyph == kCp437Glyphs[want.ch] && got.bg == want.bg && got.width == 1 &&
                      (want.fg == kAnyColour || got.fg == want.fg);
      if (!ok && ++wrong <= 5) {
        report += "row " + std::to_string(r) + " col " + std::to_string(c) + ": cell " +
                  std::to_string(cell.ch) + "/" + std::to_string(cell.attr) + " shows U+" +
                  std::to_string(static_cast<unsigned>(got.glyph)) + " fg " + std::to_string(got.fg) + " bg " +
                  std::to_string(got.bg) + "\n";
      }
    }
  }
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " cells differ\n" << report;
}

TEST(RendererOnTerminal, AttributesShowAsTheirColours) {
  struct Expected {
    std::uint8_t attr;
    bool blink_visible;
    int fg;  // -1: the text is not to be seen
    int bg;
  };
  // ANSI palette: 0 black, 1 red, 3 yellow, 4 blue, 7 grey, 8 dark grey, 15 white.
  const Expected table[] = {
      {0x07, true, 7, 0},   {0x0F, true, 15, 0},  {0x70, true, 0, 7},  {0x78, true, 8, 7},
      {0x00, true, -1, 0},  {0x87, true, 7, 0},   {0x87, false, -1, 0}, {0xF0, true, 0, 7},
      {0xF0, false, -1, 7}, {0x8F, false, -1, 0}, {0x01, true, 4, 0},  {0x04, true, 1, 0},
      {0x06, true, 3, 0},   {0x1E, true, 11, 4},  {0x4F, true, 15, 1}, {0x77, true, -1, 7},
  };
  for (const Expected& e : table) {
    Harness h;
    h.cells.put(3, 5, 'X', e.attr);
    h.draw(e.blink_visible);
    const VtermScreen::Shown got = h.terminal.at(3, 5);
    const bool text_seen = got.glyph == U'X' && got.fg != got.bg;
    EXPECT_EQ(text_seen, e.fg >= 0) << int{e.attr};
    if (e.fg >= 0) {
      EXPECT_EQ(got.fg, e.fg) << int{e.attr};
    }
    EXPECT_EQ(got.bg, e.bg) << int{e.attr};
  }
}

TEST(RendererOnTerminal, EveryCodeShowsItsGlyphInOneColumn) {
  Harness h;
  for (int code = 0; code < 256; ++code)
    h.cells.put(2 + code / 64, 8 + code % 64, static_cast<std::uint8_t>(code), 0x07);
  h.draw();
  EXPECT_TRUE(shows_cells(h, true));
  EXPECT_EQ(h.terminal.at(2, 8 + 0x10).glyph, U'\u25BA');
  EXPECT_EQ(h.terminal.at(2, 8 + 0x11).glyph, U'\u25C4');
  EXPECT_EQ(h.sink.text.find("\xef\xb8\x8f"), std::string::npos);  // no emoji selector
}

TEST(Cp437, GlyphsAreDistinctAndTypedCharactersMapBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 0xFF; ++code) {
    if (code == 0x20) continue;
    EXPECT_TRUE(seen.insert(kCp437Glyphs[static_cast<std::size_t>(code)]).second) << code;
  }
  for (std::size_t blank : {0x00U, 0x20U, 0xFFU}) EXPECT_EQ(kCp437Glyphs[blank], U' ');
  for (int code = 0x80; code < 0xFF; ++code)
    EXPECT_EQ(int{cp437_from_unicode(kCp437Glyphs[static_cast<std::size_t>(code)])}, code);
  EXPECT_EQ(cp437_from_unicode(U'\u263A'), 0);  // a picture, not a character to type
}

// Random screens, then random writes, scrolls, blanks and blink phases, each
// drawn as a diff on top of what the terminal already shows.
TEST(RendererOnTerminal, DiffsKeepTheTerminalEqualToTheCells) {
  std::mt19937 random(20240611);
  const std::uint8_t common[] = {0x07, 0x0F, 0x70, 0x78, 0x00, 0x87, 0xF0};
  auto any = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto attr = [&]() -> std::uint8_t {
    return any(3) == 0 ? static_cast<std::uint8_t>(any(256)) : common[any(7)];
  };
  auto ch = [&]() -> std::uint8_t {
    const std::uint8_t frequent[] = {' ', 0xCD, 0xBA, 0x07, 0xF9, 'A', 'z'};
    return any(2) == 0 ? frequent[any(7)] : static_cast<std::uint8_t>(any(256));
  };
  auto rect = [&]() {
    const int top = any(kScreenRows), left = any(kScreenColumns);
    return Rect{top, left, top + any(kScreenRows - top), left + any(kScreenColumns - left)};
  };

  Harness h;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) h.cells.put(r, c, ch(), attr());
  bool blink = true;
  h.draw(blink);
  ASSERT_TRUE(shows_cells(h, blink));

  for (int step = 0; step < 300; ++step) {
    switch (any(6)) {
      case 0: h.cells.put(any(kScreenRows), any(kScreenColumns), ch(), attr()); break;
      case 1: {
        const int row = any(kScreenRows), column = any(kScreenColumns), count = any(30);
        const std::uint8_t c = ch(), a = attr();
        for (int i = 0; i < count; ++i) h.cells.put(row, column + i, c, a);
        break;
      }
      case 2: h.cells.scroll_up(rect(), attr()); break;
      case 3: h.cells.scroll_down(rect(), attr()); break;
      case 4: h.cells.blank(rect(), attr()); break;
      default: blink = !blink; break;
    }
    h.draw(blink);
    ASSERT_TRUE(shows_cells(h, blink)) << "after step " << step;
  }
}

TEST(RendererOnTerminal, SendsNothingWhenNothingChanged) {
  Harness h;
  h.cells.put(21, 73, 0x07, 0x0F);
  h.draw();
  EXPECT_EQ(h.draw(), 0U);
}

TEST(RendererOnTerminal, RepaintsEverythingAfterInvalidate) {
  Harness h;
  for (int c = 0; c < kScreenColumns; ++c) h.cells.put(0, c, 0xCD, 0x07);
  h.cells.put(12, 40, 'Q', 0x70);
  h.draw();
  h.terminal.feed("\x1b[0m\x1b[2J");  // the terminal lost its content
  h.renderer.invalidate();
  h.draw();
  EXPECT_TRUE(shows_cells(h, true));
}

}  // namespace
}  // namespace temperix
