#include "platform/terminal/renderer.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "codepage/cp437.h"
#include "platform/terminal/cp437_seven_bit.h"

namespace temperix {
namespace {

// No real look has this background, so every cell differs from it.
constexpr CellLook kNeverShown{0, 0, 0xFD};
// What a cell shows once the window is cleared in the screen's black.
constexpr CellLook kClearedBlank{' ', kAnyColour, 0};

constexpr std::size_t index_of(int row, int column) {
  return static_cast<std::size_t>(row * kScreenColumns + column);
}

constexpr int digit_count(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// "\e[nX", with n left out when it is 1.
constexpr int relative_move_cost(int n) { return n == 0 ? 0 : n == 1 ? 3 : 3 + digit_count(n); }

// The whole window in the screen's black, so that a window larger than the
// screen shows one black surround even on a light-themed terminal.
constexpr std::string_view kClearWindow = "\x1b[0;40m\x1b[2J";

void put_relative(int n, char final_byte, OutputBuffer& out) {
  if (n == 0) return;
  out.put("\x1b[");
  if (n > 1) out.put_number(static_cast<unsigned>(n));
  out.put(final_byte);
}

constexpr unsigned fg_parameter(std::uint8_t colour) { return colour < 8 ? 30U + colour : 90U + colour - 8U; }

class CountingSink final : public ByteSink {
 public:
  void write(std::span<const char> bytes) override { count += bytes.size(); }
  std::size_t count = 0;
};

}  // namespace

void Renderer::invalidate() {
  shown_.fill(kNeverShown);
  clear_pending_ = true;
  cursor_row_ = kUnknown;
  cursor_column_ = kUnknown;
  fg_ = kUnknownColour;
  bg_ = kUnknownColour;
  charset_ = Charset::Unknown;
  offered_.reset();
  offers_ = 0;
}

void Renderer::place(ScreenPlacement placement) {
  placement_ = placement;
  invalidate();
}

void Renderer::set_glyphs(GlyphSet glyphs) {
  glyphs_ = glyphs;
  invalidate();
}

void Renderer::offer_scroll(Rect area, ScrollWay way) {
  ++offers_;
  offered_ = area;
  offered_way_ = way;
}

bool Renderer::fits_colours(CellLook look) const {
  return look.bg == bg_ && (look.fg == kAnyColour || look.fg == fg_);
}

// A space is the same in both sets, on every terminal; other characters
// are taken from the set they belong to (the Linux console, for one, draws
// arrows for . , + - in the special set).
int Renderer::glyph_cost(std::uint8_t ch, Charset& charset) const {
  if (glyphs_ == GlyphSet::Utf8) return kCp437Utf8[ch].length;
  const SevenBitGlyph glyph = kCp437SevenBit[ch];
  if (glyph.ch == ' ') return 1;
  const Charset wanted = glyph.special ? Charset::Special : Charset::Ascii;
  if (charset == wanted) return 1;
  charset = wanted;
  return 4;
}

// Bytes needed to reach `to` by writing again what cells from..to-1 already
// show; a large number when that would need a colour change.
int Renderer::overwrite_cost(int row, int from, int to) const {
  constexpr int kTooDear = 1000;
  int cost = 0;
  Charset charset = charset_;
  for (int c = from; c < to; ++c) {
    const CellLook look = shown_[index_of(row, c)];
    if (!fits_colours(look)) return kTooDear;
    cost += glyph_cost(look.ch, charset);
    if (cost >= kTooDear) return kTooDear;
  }
  return cost;
}

// "\e[r;cH" in the window's coordinates, with the parts that are 1 left out.
int Renderer::absolute_move_cost(int row, int column) const {
  const int r = row + placement_.row;
  const int c = column + placement_.column;
  if (r == 0 && c == 0) return 3;
  return 3 + digit_count(r + 1) + (c == 0 ? 0 : 1 + digit_count(c + 1));
}

void Renderer::move_absolute(int row, int column, OutputBuffer& out) {
  const int r = row + placement_.row;
  const int c = column + placement_.column;
  out.put("\x1b[");
  if (r != 0 || c != 0) out.put_number(static_cast<unsigned>(r + 1));
  if (c != 0) {
    out.put(';');
    out.put_number(static_cast<unsigned>(c + 1));
  }
  out.put('H');
  cursor_row_ = row;
  cursor_column_ = column;
}

void Renderer::move_to(int row, int column, OutputBuffer& out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  if (cursor_row_ == kUnknown || cursor_column_ == kUnknown) return move_absolute(row, column, out);

  constexpr int kImpossible = 1000;
  const int rows = row - cursor_row_;
  const int ahead = column - cursor_column_;
  // Ways along the row: forward, back, carriage return then forward, or
  // (staying on the row) writing again the cells in between.
  enum class Way { Stay, Forward, Back, FromStart, Rewrite } way = Way::Stay;
  int horizontal = 0;
  if (ahead != 0) {
    const int choices[] = {
        ahead > 0 ? relative_move_cost(ahead) : kImpossible,
        ahead < 0 ? relative_move_cost(-ahead) : kImpossible,
        1 + relative_move_cost(column + placement_.column),
        rows == 0 && ahead > 0 ? overwrite_cost(row, cursor_column_, column) : kImpossible,
    };
    const Way ways[] = {Way::Forward, Way::Back, Way::FromStart, Way::Rewrite};
    horizontal = kImpossible;
    for (std::size_t i = 0; i < std::size(choices); ++i) {
      if (choices[i] < horizontal) {
        horizontal = choices[i];
        way = ways[i];
      }
    }
  }
  if (absolute_move_cost(row, column) <= relative_move_cost(rows < 0 ? -rows : rows) + horizontal)
    return move_absolute(row, column, out);

  put_relative(rows < 0 ? -rows : rows, rows < 0 ? 'A' : 'B', out);
  switch (way) {
    case Way::Stay: break;
    case Way::Forward: put_relative(ahead, 'C', out); break;
    case Way::Back: put_relative(-ahead, 'D', out); break;
    case Way::FromStart:
      out.put('\r');
      put_relative(column + placement_.column, 'C', out);
      break;
    case Way::Rewrite:
      for (int c = cursor_column_; c < column; ++c) put_glyph(shown_[index_of(row, c)], out);
      break;
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

void Renderer::set_colours(CellLook look, OutputBuffer& out) {
  const bool fg_changes = look.fg != kAnyColour && look.fg != fg_;
  const bool bg_changes = look.bg != bg_;
  if (!fg_changes && !bg_changes) return;
  out.put("\x1b[");
  if (fg_changes) {
    out.put_number(fg_parameter(look.fg));
    fg_ = look.fg;
    if (bg_changes) out.put(';');
  }
  if (bg_changes) {
    out.put_number(40U + look.bg);
    bg_ = look.bg;
  }
  out.put('m');
}

void Renderer::put_glyph(CellLook look, OutputBuffer& out) {
  if (glyphs_ == GlyphSet::Utf8) {
    const Utf8Glyph& glyph = kCp437Utf8[look.ch];
    for (std::uint8_t i = 0; i < glyph.length; ++i) out.put(glyph.bytes[i]);
  } else {
    const SevenBitGlyph glyph = kCp437SevenBit[look.ch];
    const Charset was = charset_;
    (void)glyph_cost(look.ch, charset_);
    if (charset_ != was) out.put(charset_ == Charset::Special ? "\x1b(0" : "\x1b(B");
    out.put(glyph.ch);
  }
  // With autowrap off the cursor stays in the last column, but terminals
  // disagree on the details: do not rely on where it is.
  if (++cursor_column_ >= kScreenColumns) cursor_column_ = kUnknown;
}

// The scroll region, the index and the reverse index, and where the terminal
// has them the left and right margins. Cells scrolled in are blank in the
// current background on some terminals and the default one on others, so
// they count as unknown; outside the screen, where nothing repaints them,
// they come out as the cleared window does, the scroll being made in its
// black. Margins are put back to the whole width at once, as everything
// else is drawn without them.
void Renderer::scroll_band(BandScroll band, OutputBuffer& out) {
  if (bg_ != 0) {
    out.put("\x1b[40m");
    bg_ = 0;
  }
  out.put("\x1b[");
  out.put_number(static_cast<unsigned>(band.top + placement_.row + 1));
  out.put(';');
  out.put_number(static_cast<unsigned>(band.bottom + placement_.row + 1));
  out.put('r');
  if (band.within_margins) {
    out.put("\x1b[");
    out.put_number(static_cast<unsigned>(band.left + placement_.column + 1));
    out.put(';');
    out.put_number(static_cast<unsigned>(band.right + placement_.column + 1));
    out.put('s');
  }
  const bool up = band.way == ScrollWay::Up;
  move_absolute(up ? band.bottom : band.top, band.within_margins ? band.left : 0, out);
  out.put(up ? "\x1b" "D" : "\x1b" "M");
  if (band.within_margins) out.put("\x1b[s");
  out.put("\x1b[r");
  // Setting the region homes the cursor on most terminals, but not on all.
  cursor_row_ = kUnknown;
  cursor_column_ = kUnknown;

  const int left = band.within_margins ? band.left : 0;
  const int right = band.within_margins ? band.right : kScreenColumns - 1;
  auto cell = [this, left](int row) { return shown_.begin() + static_cast<std::ptrdiff_t>(index_of(row, left)); };
  const std::ptrdiff_t width = right - left + 1;
  if (up) {
    for (int r = band.top; r < band.bottom; ++r) std::copy_n(cell(r + 1), width, cell(r));
    std::fill_n(cell(band.bottom), width, kNeverShown);
  } else {
    for (int r = band.bottom; r > band.top; --r) std::copy_n(cell(r - 1), width, cell(r));
    std::fill_n(cell(band.top), width, kNeverShown);
  }
}

// The bytes a draw would send, found by drawing on a copy.
std::size_t Renderer::trial_cost(const CellBuffer& cells, bool blink_visible, std::optional<BandScroll> band) const {
  Renderer trial = *this;
  CountingSink sink;
  OutputBuffer out(sink);
  if (band) trial.scroll_band(*band, out);
  trial.diff(cells, blink_visible, out);
  return sink.count + out.pending();
}

// After the clear, made in the screen's black, every blank in that black is
// already right and costs nothing.
void Renderer::draw(const CellBuffer& cells, bool blink_visible, OutputBuffer& out) {
  if (clear_pending_) {
    out.put(kClearWindow);
    clear_pending_ = false;
    shown_.fill(kClearedBlank);
    fg_ = kUnknownColour;
    bg_ = 0;
    offers_ = 0;
  }
  if (const auto band = scroll_to_send(cells, blink_visible)) scroll_band(*band, out);
  offered_.reset();
  offers_ = 0;
  diff(cells, blink_visible, out);
}

// The cheapest of the terminal's scrolls that can show the one offered
// scroll, if any is cheaper than redrawing. Terminals refuse a region of one
// row (the index would then move the cursor instead of scrolling), and
// margins less than two columns apart.
std::optional<Renderer::BandScroll> Renderer::scroll_to_send(const CellBuffer& cells, bool blink_visible) const {
  if (offers_ != 1 || !offered_) return std::nullopt;
  const Rect area = *offered_;
  const int top = std::max(area.top, 0);
  const int bottom = std::min(area.bottom, placement_.rows - 1);
  if (bottom <= top) return std::nullopt;
  std::optional<BandScroll> best;
  std::size_t best_cost = trial_cost(cells, blink_visible, std::nullopt);
  auto weigh = [&](BandScroll band) {
    const std::size_t cost = trial_cost(cells, blink_visible, band);
    if (cost >= best_cost) return;
    best_cost = cost;
    best = band;
  };
  weigh(BandScroll{top, bottom, 0, kScreenColumns - 1, false, offered_way_});
  const int left = std::max(area.left, 0);
  const int right = std::min(area.right, kScreenColumns - 1);
  const bool whole_width = left == 0 && right == kScreenColumns - 1;
  if (margins_ && !whole_width && right > left) weigh(BandScroll{top, bottom, left, right, true, offered_way_});
  return best;
}

void Renderer::diff(const CellBuffer& cells, bool blink_visible, OutputBuffer& out) {
  has_blinking_ = false;
  for (int r = 0; r < placement_.rows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell cell = cells.at(r, c);
      if (blinks_visibly(cell.ch, cell.attr)) has_blinking_ = true;
      const CellLook want = look_of(cell.ch, cell.attr, blink_visible);
      CellLook& shown = shown_[index_of(r, c)];
      if (want == shown) continue;
      move_to(r, c, out);
      set_colours(want, out);
      put_glyph(want, out);
      shown = want;
    }
  }
}

}  // namespace temperix
