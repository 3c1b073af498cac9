// The renderer's output fed to a real terminal emulator must show what the
// cell buffer holds, glyph and colour, after any sequence of changes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "codepage/cp437.h"
#include "codepage/cp437_seven_bit.h"
#include "platform/terminal/renderer.h"
#include "support/frame_cells.h"
#include "terminal_vterm_screen.h"

namespace temperix {
namespace {

class StringSink final : public ByteSink {
 public:
  void write(std::span<const char> bytes) override { text.append(bytes.data(), bytes.size()); }
  std::string text;
};

// The special graphics set as terminals draw it, for the characters the
// 7-bit stand-ins take from it.
char32_t special_graphic(char c) {
  constexpr std::pair<char, char32_t> kSet[] = {
      {'`', U'\u25C6'}, {'a', U'\u2592'}, {'f', U'\u00B0'}, {'g', U'\u00B1'}, {'j', U'\u2518'},
      {'k', U'\u2510'}, {'l', U'\u250C'}, {'m', U'\u2514'}, {'n', U'\u253C'}, {'q', U'\u2500'},
      {'t', U'\u251C'}, {'u', U'\u2524'}, {'v', U'\u2534'}, {'w', U'\u252C'}, {'x', U'\u2502'},
      {'{', U'\u03C0'}, {'}', U'\u00A3'},
  };
  for (const auto& [ch, glyph] : kSet)
    if (ch == c) return glyph;
  return U'?';
}

// What the terminal is to show for a code in each glyph set.
char32_t expected_glyph(GlyphSet glyphs, std::uint8_t code) {
  if (glyphs == GlyphSet::Utf8) return kCp437Glyphs[code];
  const SevenBitGlyph g = kCp437SevenBit[code];
  return g.special ? special_graphic(g.ch) : static_cast<char32_t>(g.ch);
}

struct Harness {
  CellBuffer cells;
  Renderer renderer;
  StringSink sink;
  OutputBuffer out{sink};
  VtermScreen terminal;
  ScreenPlacement placement;

  // Autowrap off, as the platform sets it; the screen at the window's corner.
  explicit Harness(int terminal_columns = kScreenColumns) : terminal(kScreenRows, terminal_columns) {
    terminal.feed("\x1b[?7l");
  }
  // Placed in the window as the platform places it; with left and right
  // margins on where `margins`, as the platform sets them.
  Harness(GlyphSet glyphs, int terminal_rows, int terminal_columns, bool margins = false)
      : renderer(glyphs), terminal(terminal_rows, terminal_columns), placement(place_screen(terminal_rows, terminal_columns)) {
    renderer.place(placement, terminal_rows, terminal_columns);
    renderer.use_margins(margins);
    terminal.feed(margins ? "\x1b[?7l\x1b[?69h" : "\x1b[?7l");
  }
  // How this terminal erases, the renderer told as the terminal's entry
  // would tell it; and the colours it is sent.
  void erase(BackgroundErase erase) {
    renderer.set_background_erase(erase);
    if (erase == BackgroundErase::Default) terminal.erase_in_default_background();
  }

  std::size_t draw(bool blink_visible = true) {
    sink.text.clear();
    renderer.draw(cells, blink_visible, out);
    out.flush();
    terminal.feed(sink.text);
    return sink.text.size();
  }

  // As the terminal platform scrolls: the cells move, the renderer is told.
  void scroll(Rect area, bool up, std::uint8_t fill_attr) {
    if (up) cells.scroll_up(area, fill_attr);
    else cells.scroll_down(area, fill_attr);
    renderer.offer_scroll(area, up ? Renderer::ScrollWay::Up : Renderer::ScrollWay::Down);
  }
};

constexpr BackgroundErase kErases[] = {BackgroundErase::Unknown, BackgroundErase::Current, BackgroundErase::Default};
const char* erase_name(BackgroundErase erase) {
  return erase == BackgroundErase::Unknown ? "erase unknown"
         : erase == BackgroundErase::Current ? "erase in the current background"
                                             : "erase in the default background";
}

// Every cell as the terminal shows it against what the buffer asks for; the
// first few differences are reported.
::testing::AssertionResult shows_cells(const Harness& h, bool blink_visible) {
  int wrong = 0;
  std::string report;
  for (int r = 0; r < h.placement.rows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell cell = h.cells.at(r, c);
      const CellLook want = look_of(cell.ch, cell.attr, blink_visible);
      const VtermScreen::Shown got = h.terminal.at(r + h.placement.row, c + h.placement.column);
      const bool ok = got.glyph == expected_glyph(h.renderer.glyphs(), want.ch) && got.bg == want.bg &&
                      got.width == 1 &&
                      (want.fg == kAnyColour || got.fg == want.fg);
      if (!ok && ++wrong <= 5) {
        report += "row " + std::to_string(r) + " col " + std::to_string(c) + ": cell " +
                  std::to_string(cell.ch) + "/" + std::to_string(cell.attr) + " shows U+" +
                  std::to_string(static_cast<unsigned>(got.glyph)) + " fg " + std::to_string(got.fg) + " bg " +
                  std::to_string(got.bg) + "\n";
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " cells differ\n" << report;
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
  for (const ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Indexed, ColourDepth::Direct})
  for (const Expected& e : table) {
    Harness h;
    h.renderer.set_colour_depth(depth);
    h.cells.put(3, 5, 'X', e.attr);
    h.draw(e.blink_visible);
    const VtermScreen::Shown got = h.terminal.at(3, 5);
    const bool text_seen = got.glyph == U'X' && got.fg != got.bg;
    const int d = static_cast<int>(depth);
    EXPECT_EQ(text_seen, e.fg >= 0) << int{e.attr} << " depth " << d;
    if (e.fg >= 0) {
      EXPECT_EQ(got.fg, e.fg) << int{e.attr} << " depth " << d;
    }
    EXPECT_EQ(got.bg, e.bg) << int{e.attr} << " depth " << d;
  }
}

// Where the terminal offers more than sixteen colours the PC's own draw the
// screen: light grey text, white bright text, black as black; as 256-colour
// entries, or exactly where any colour can be sent (the cube's black and
// white being exact already). Otherwise the terminal's sixteen.
TEST(RendererOnTerminal, ThePcPaletteWhereTheTerminalHasMoreColours) {
  struct Expected {
    ColourDepth depth;
    std::uint8_t attr;
    int fg_index;  // -2: the exact colour fg_rgb
    std::uint32_t fg_rgb;
    int bg_index;
    std::uint32_t bg_rgb;
  };
  const Expected table[] = {
      {ColourDepth::Sixteen, 0x07, 7, 0, 0, 0},          {ColourDepth::Sixteen, 0x0F, 15, 0, 0, 0},
      {ColourDepth::Sixteen, 0x78, 8, 0, 7, 0},          {ColourDepth::Indexed, 0x07, 248, 0, 16, 0},
      {ColourDepth::Indexed, 0x0F, 231, 0, 16, 0},       {ColourDepth::Indexed, 0x70, 16, 0, 248, 0},
      {ColourDepth::Indexed, 0x78, 240, 0, 248, 0},      {ColourDepth::Indexed, 0x06, 130, 0, 16, 0},
      {ColourDepth::Indexed, 0x1E, 227, 0, 19, 0},       {ColourDepth::Direct, 0x07, -2, 0xAAAAAA, 16, 0},
      {ColourDepth::Direct, 0x0F, 231, 0, 16, 0},        {ColourDepth::Direct, 0x70, 16, 0, -2, 0xAAAAAA},
      {ColourDepth::Direct, 0x78, -2, 0x555555, -2, 0xAAAAAA}, {ColourDepth::Direct, 0x06, -2, 0xAA5500, 16, 0},
  };
  for (const Expected& e : table) {
    Harness h;
    h.renderer.set_colour_depth(e.depth);
    h.cells.put(3, 5, 'X', e.attr);
    h.draw();
    const VtermScreen::Shown got = h.terminal.at(3, 5);
    const std::string what = std::to_string(e.attr) + " at depth " + std::to_string(static_cast<int>(e.depth));
    EXPECT_EQ(got.fg_index, e.fg_index) << what;
    EXPECT_EQ(got.fg_rgb, e.fg_rgb) << what;
    EXPECT_EQ(got.bg_index, e.bg_index) << what;
    EXPECT_EQ(got.bg_rgb, e.bg_rgb) << what;
    const VtermScreen::Shown cleared = h.terminal.at(20, 40);
    EXPECT_EQ(cleared.bg_index, e.depth == ColourDepth::Sixteen ? 0 : 16) << "the cleared window, " << what;
  }
}

// The PC's palette unless the setting keeps the terminal's, where the
// database gives 256 colours or more, or COLORTERM says any colour goes.
TEST(Palette, DepthFollowsTheTerminalAndTheSetting) {
  const struct {
    ColourSetting setting;
    int colours;
    std::string_view colorterm;
    ColourDepth depth;
  } cases[] = {
      {ColourSetting::Pc, 8, "", ColourDepth::Sixteen},
      {ColourSetting::Pc, 16, "", ColourDepth::Sixteen},
      {ColourSetting::Pc, 88, "", ColourDepth::Sixteen},
      {ColourSetting::Pc, 0, "", ColourDepth::Sixteen},
      {ColourSetting::Pc, 256, "", ColourDepth::Indexed},
      {ColourSetting::Pc, 16777216, "", ColourDepth::Indexed},
      {ColourSetting::Pc, 8, "truecolor", ColourDepth::Direct},
      {ColourSetting::Pc, 256, "24bit", ColourDepth::Direct},
      {ColourSetting::Pc, 0, "truecolor", ColourDepth::Direct},
      {ColourSetting::Pc, 256, "yes", ColourDepth::Indexed},
      {ColourSetting::Terminal, 256, "", ColourDepth::Sixteen},
      {ColourSetting::Terminal, 256, "truecolor", ColourDepth::Sixteen},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_colour_depth(c.setting, c.colours, c.colorterm), c.depth) << c.colours << " " << c.colorterm;
  EXPECT_EQ(parse_colour_setting("pc"), ColourSetting::Pc);
  EXPECT_EQ(parse_colour_setting("terminal"), ColourSetting::Terminal);
  for (std::string_view wrong : {"", "Terminal", "term", "pc ", "16"}) EXPECT_EQ(parse_colour_setting(wrong), std::nullopt);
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

// A terminal that is not UTF-8 gets 7-bit bytes only, every code one column,
// and the ASCII set back after every run of line pieces.
TEST(RendererOnTerminal, SevenBitTerminalsGetOnlySevenBitBytes) {
  Harness h(GlyphSet::SevenBit, kScreenRows, kScreenColumns);
  for (int code = 0; code < 256; ++code)
    h.cells.put(2 + code / 64, 8 + code % 64, static_cast<std::uint8_t>(code), 0x07);
  h.draw();
  EXPECT_TRUE(shows_cells(h, true));
  for (const char byte : h.sink.text) ASSERT_LT(static_cast<unsigned char>(byte), 0x80U);
}

// The main menu, a key legend and the strength graph under 7-bit output:
// frames join, texts stay texts beside them, arrows read as arrows, and the
// stronger side's bar looks denser than the other.
TEST(RendererOnTerminal, SevenBitScreensStayReadable) {
  Harness h(GlyphSet::SevenBit, kScreenRows, kScreenColumns);
  testing::draw_frame_cells(h.cells);
  for (auto [row, left, middle, right] : {std::array{0, 0xC9, 0xCB, 0xBB}, std::array{18, 0xC8, 0xCA, 0xBC},
                                          std::array{19, 0xDA, 0xC2, 0xBF}, std::array{23, 0xC0, 0xC1, 0xD9}}) {
    h.cells.put(row, 0, static_cast<std::uint8_t>(left), 0x07);
    h.cells.put(row, 68, static_cast<std::uint8_t>(middle), 0x07);
    h.cells.put(row, 79, static_cast<std::uint8_t>(right), 0x07);
  }
  testing::put_cells_text(h.cells, 2, 29, " MAIN MENU ", 0x70);
  testing::put_cells_text(h.cells, 4, 13, "\xd5\xcd\xcd\xcd\xb8", 0x07);
  testing::put_cells_text(h.cells, 21, 2, "\xb3quiet \xba text\xc4", 0x0F);
  testing::put_cells_text(h.cells, 5, 69, "  \x18  Line\x18", 0x07);
  testing::put_cells_text(h.cells, 9, 69, " A\x1a" "C Start", 0x07);
  testing::put_cells_text(h.cells, 11, 69, "  \x1b  Scan ", 0x07);
  testing::put_cells_text(h.cells, 21, 71, "\xf9\xf9\x07\xf9\xf9\xf9", 0x0F);
  for (int height = 1; height <= 4; ++height) {
    h.cells.put(14 - height, 43, 0xB2, 0x0F);  // the side the type has
    if (height <= 2) h.cells.put(14 - height, 45, 0xB1, 0x07);
  }
  h.draw();
  ASSERT_TRUE(shows_cells(h, true));

  const VtermScreen& t = h.terminal;
  EXPECT_EQ(t.text(0, 0, 3), "┌──");
  EXPECT_EQ(t.text(0, 67, 3), "─┬─");
  EXPECT_EQ(t.text(0, 78, 2), "─┐");
  EXPECT_EQ(t.text(9, 0, 1), "│");
  EXPECT_EQ(t.text(18, 0, 2), "└─");
  EXPECT_EQ(t.text(18, 68, 1), "┴");
  EXPECT_EQ(t.text(23, 79, 1), "┘");
  EXPECT_EQ(t.text(4, 13, 5), "┌───┐") << "double across, single down, as single lines";
  EXPECT_EQ(t.text(2, 29, 11), " MAIN MENU ");
  EXPECT_EQ(t.text(21, 2, 14), "│quiet │ text─");
  EXPECT_EQ(t.text(5, 69, 10), "  ^  Line^");
  EXPECT_EQ(t.text(9, 69, 10), " A>C Start");
  EXPECT_EQ(t.text(11, 69, 10), "  <  Scan ");
  EXPECT_EQ(t.text(21, 71, 6), "..o...");
  const VtermScreen::Shown own = t.at(12, 43);
  const VtermScreen::Shown other = t.at(12, 45);
  EXPECT_NE(own.glyph, U' ');
  EXPECT_NE(other.glyph, U' ');
  EXPECT_NE(own.glyph, other.glyph);
  EXPECT_EQ(own.glyph, U'\u2592') << "the denser stand-in for the stronger side";
  EXPECT_EQ(t.at(10, 43).glyph, own.glyph);
  EXPECT_EQ(t.at(10, 45).glyph, U' ');
}

// A window larger than the screen shows it centred on a black surround,
// painted where the terminal's clear leaves its own background, and the
// offset costs nothing per frame: one changed cell is one short write.
TEST(RendererOnTerminal, LargerWindowsShowTheScreenCentredOnBlack) {
  for (const BackgroundErase erase : kErases)
  for (const GlyphSet glyphs : {GlyphSet::Utf8, GlyphSet::SevenBit}) {
    SCOPED_TRACE(glyphs == GlyphSet::Utf8 ? "UTF-8" : "7-bit");
    SCOPED_TRACE(erase_name(erase));
    constexpr int kRows = 30;
    constexpr int kColumns = 101;
    Harness h(glyphs, kRows, kColumns);
    h.erase(erase);
    EXPECT_EQ(h.placement, (ScreenPlacement{2, 10, kScreenRows}));
    testing::draw_frame_cells(h.cells);
    testing::put_cells_text(h.cells, 21, 18, "Temperix - The Computer Version", 0x0F);
    h.draw();
    ASSERT_TRUE(shows_cells(h, true));
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        if (r >= 2 && r < 2 + kScreenRows && c >= 10 && c < 10 + kScreenColumns) continue;
        const VtermScreen::Shown surround = h.terminal.at(r, c);
        ASSERT_TRUE(surround.glyph == U' ' && surround.bg == 0) << r << "," << c;
      }
    h.cells.put(21, 73, 0x07, 0x0F);
    EXPECT_LE(h.draw(), 20U);
    EXPECT_TRUE(shows_cells(h, true));
  }
}

// In a window of 24 rows, row 24 is neither drawn nor lets anything drawn
// for it land on row 23, whatever the cells hold there.
TEST(RendererOnTerminal, TwentyFourRowsShowRowsZeroToTwentyThree) {
  Harness h(GlyphSet::Utf8, kScreenRows - 1, kScreenColumns);
  EXPECT_EQ(h.placement, (ScreenPlacement{0, 0, kScreenRows - 1}));
  testing::draw_frame_cells(h.cells);
  for (int c = 0; c < kScreenColumns; ++c) h.cells.put(24, c, 'Z', 0x1E);
  h.draw();
  ASSERT_TRUE(shows_cells(h, true));
  EXPECT_EQ(h.terminal.row_text(23).find('Z'), std::string::npos);
  EXPECT_EQ(h.terminal.text(23, 0, 2), "──");

  // A scroll of the whole screen stops at the last row shown.
  h.cells.blank({24, 0, 24, 79}, 0x07);
  h.scroll({0, 0, 24, 79}, true, 0x07);
  h.cells.put(22, 5, 'N', 0x07);
  h.draw();
  ASSERT_TRUE(shows_cells(h, true));
  EXPECT_EQ(h.terminal.text(22, 0, 2), "──");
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

  // Scrolls are made once without telling the renderer, once as the
  // terminal platform makes them, which lets the terminal scroll.
  // With margins, offered scrolls of any width may use them. Each way meets
  // each way of erasing at another colour depth.
  const struct {
    bool offered;
    bool margins;
    ColourDepth depth;
  } ways[] = {{false, false, ColourDepth::Sixteen}, {true, false, ColourDepth::Indexed}, {true, true, ColourDepth::Direct}};
  for (const GlyphSet glyphs : {GlyphSet::Utf8, GlyphSet::SevenBit})
  for (const auto [offered, margins, depth] : ways)
  for (const BackgroundErase erase : kErases) {
    SCOPED_TRACE(offered ? margins ? "scrolls offered, margins" : "scrolls offered" : "scrolls not offered");
    SCOPED_TRACE(glyphs == GlyphSet::Utf8 ? "UTF-8" : "7-bit");
    SCOPED_TRACE(erase_name(erase));
    Harness h(glyphs, kScreenRows, kScreenColumns, margins);
    h.erase(erase);
    h.renderer.set_colour_depth(depth);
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
        case 2:
        case 3: {
          Rect area = rect();
          const bool up = any(2) == 0;
          // Rows across the whole width, where the terminal's scroll pays.
          if (offered && any(2) == 0) area = Rect{area.top, 0, area.bottom, kScreenColumns - 1};
          if (offered) h.scroll(area, up, attr());
          else if (up) h.cells.scroll_up(area, attr());
          else h.cells.scroll_down(area, attr());
          break;
        }
        case 4: h.cells.blank(rect(), attr()); break;
        default: blink = !blink; break;
      }
      h.draw(blink);
      ASSERT_TRUE(shows_cells(h, blink)) << "after step " << step;
    }
  }
}

// A screen like the document viewer's: frames, a position marker, a key
// legend beside the text window, text with blinking and hidden words.
void draw_viewer_like(CellBuffer& cells) {
  testing::draw_frame_cells(cells);
  for (int c = 2; c < 40; ++c) cells.put(21, c, static_cast<std::uint8_t>('A' + c % 26), 0x0F);
  cells.put(7, 0, 0xD7, 0x07);
  const std::pair<int, std::string_view> legend[] = {
      {2, " Key Funct"}, {5, "  \x18  Line\x18"}, {6, "  \x19  Line\x19"}, {11, "Home First"}, {16, " Esc Exit "}};
  for (const auto& [row, text] : legend)
    for (std::size_t i = 0; i < text.size(); ++i)
      cells.put(row, 69 + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), 0x07);
  for (int r = 1; r <= 17; ++r)
    for (int c = 2; c <= 66; ++c) {
      const bool word = (c + 3 * r) % 9 != 0;
      const std::uint8_t attr = c / 10 == r % 7 ? 0x87 : c / 10 == r % 5 ? 0x00 : 0x07;
      cells.put(r, c, static_cast<std::uint8_t>(word ? 'a' + (r * 7 + c) % 26 : ' '), attr);
    }
}

// Each scroll is drawn with the line written after it, as the platform
// draws, over several steps and both blink phases, on a terminal larger than
// the screen, whose cells around it must stay as cleared: black. Wherever the
// terminal's own scroll is used, the full scroll region (and with margins,
// the full width) and an absolute cursor position come back right after it.
// With margins, a scroll narrower than the screen keeps to its columns,
// counted from where the screen sits, and the 7-bit line pieces beside it
// stay line pieces.
TEST(RendererOnTerminal, ScrolledAreasShowAsTheCells) {
  struct Case {
    const char* name;
    Rect area;
    bool up;
    bool terminal_scrolls;  // the terminal's scroll is surely the cheaper way
    bool within_margins;    // and with margins, those are
  };
  const Case cases[] = {
      {"viewer line down", {1, 2, 17, 66}, true, true, true},
      {"viewer line up", {1, 2, 17, 66}, false, true, true},
      {"upper frame unrolls", {0, 0, 18, 79}, true, true, false},
      {"lower frame unrolls", {19, 0, 23, 79}, false, true, false},
      {"whole screen", {0, 0, 24, 79}, true, true, false},
      {"help text, across the legend", {9, 7, 17, 74}, true, false, true},
      {"help text", {9, 7, 17, 68}, false, false, true},
      {"narrow box", {3, 30, 12, 40}, false, false, true},
      {"one row", {8, 2, 8, 66}, true, false, false},
  };
  constexpr int kTall = kScreenRows + 4;
  constexpr int kWide = kScreenColumns + 20;
  for (const GlyphSet glyphs : {GlyphSet::Utf8, GlyphSet::SevenBit})
  for (const bool margins : {false, true})
  for (const BackgroundErase erase : kErases)
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SCOPED_TRACE(margins ? "margins" : "no margins");
    SCOPED_TRACE(glyphs == GlyphSet::Utf8 ? "UTF-8" : "7-bit");
    SCOPED_TRACE(erase_name(erase));
    Harness h(glyphs, kTall, kWide, margins);
    h.erase(erase);
    const ScreenPlacement at = h.placement;
    draw_viewer_like(h.cells);
    for (int c = 0; c < kScreenColumns; ++c) h.cells.put(24, c, static_cast<std::uint8_t>('0' + c % 10), 0x1E);
    h.draw();
    for (int step = 0; step < 4; ++step) {
      const bool blink = step % 2 == 1;
      h.scroll(k.area, k.up, 0x07);
      const int new_row = k.up ? k.area.bottom : k.area.top;
      for (int c = k.area.left; c <= k.area.right; ++c)
        h.cells.put(new_row, c, static_cast<std::uint8_t>(c % 3 == 0 ? 0xC4 : 'A' + (c + step) % 26),
                    c % 4 == 0 ? 0x87 : 0x07);
      h.draw(blink);
      ASSERT_TRUE(shows_cells(h, blink)) << "step " << step;
      for (int r = 0; r < kTall; ++r)
        for (int c = 0; c < kWide; ++c) {
          if (r >= at.row && r < at.row + kScreenRows && c >= at.column && c < at.column + kScreenColumns) continue;
          const VtermScreen::Shown beyond = h.terminal.at(r, c);
          ASSERT_TRUE(beyond.glyph == U' ' && beyond.bg == 0) << "step " << step << " row " << r << " col " << c;
        }

      const std::string& sent = h.sink.text;
      const std::string region = "\x1b[" + std::to_string(k.area.top + at.row + 1) + ";" +
                                 std::to_string(k.area.bottom + at.row + 1) + "r";
      const std::string columns = "\x1b[" + std::to_string(k.area.left + at.column + 1) + ";" +
                                  std::to_string(k.area.right + at.column + 1) + "s";
      const bool in_margins = margins && k.within_margins;
      const std::size_t set = sent.find(region);
      // Where the terminal blanks in its own background, the blanks scrolled
      // in cost as much as text, so a redraw may come out cheaper.
      if ((k.terminal_scrolls && erase != BackgroundErase::Default) || in_margins) {
        EXPECT_NE(set, std::string::npos) << "step " << step;
      }
      EXPECT_EQ(sent.find(columns) != std::string::npos, in_margins) << "step " << step;
      if (set == std::string::npos) continue;
      const std::string reset = in_margins ? "\x1b[s\x1b[r" : "\x1b[r";
      const std::size_t back = sent.find(reset, set);
      ASSERT_NE(back, std::string::npos) << "step " << step;
      const std::size_t next = back + reset.size();
      const std::size_t move_end = sent.find_first_not_of("0123456789;", next + 2);
      EXPECT_TRUE(next == sent.size() ||
                  (sent.compare(next, 2, "\x1b[") == 0 && move_end != std::string::npos && sent[move_end] == 'H'))
          << "step " << step << ": the next move is not absolute";
    }
  }
}

// More than one scroll before a draw: drawn as a redraw of what changed, the
// terminal's scroll left alone.
TEST(RendererOnTerminal, ScrollsWithNoDrawBetweenAreRedrawn) {
  Harness h(GlyphSet::Utf8, kScreenRows, kScreenColumns, true);
  draw_viewer_like(h.cells);
  h.draw();
  for (int i = 0; i < 3; ++i) h.scroll({1, 2, 17, 66}, true, 0x07);
  h.draw();
  EXPECT_TRUE(shows_cells(h, true));
  EXPECT_EQ(h.sink.text.find("\x1b" "D"), std::string::npos);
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
