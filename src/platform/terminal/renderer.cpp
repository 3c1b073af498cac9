#include "platform/terminal/renderer.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "codepage/cp437.h"
#include "codepage/cp437_seven_bit.h"

namespace temperix {
namespace {

// No real look has this background, so every cell differs from it.
constexpr CellLook kNeverShown{0, 0, 0xFD};
// What a cell shows once the window is cleared in the screen's black.
constexpr CellLook kClearedBlank{' ', kAnyColour, 0};
// A blank in the terminal's own background, which no cell of the screen has.
constexpr CellLook kDefaultBlank{' ', kAnyColour, 0xFC};

constexpr std::size_t index_of(int row, int column) {
  return static_cast<std::size_t>(row * kScreenColumns + column);
}

constexpr int digit_count(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// "\e[nX", with n left out when it is 1.
constexpr int relative_move_cost(int n) { return n == 0 ? 0 : n == 1 ? 3 : 3 + digit_count(n); }

void put_relative(int n, char final_byte, OutputBuffer& out) {
  if (n == 0) return;
  out.put("\x1b[");
  if (n > 1) out.put_number(static_cast<unsigned>(n));
  out.put(final_byte);
}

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
  place(placement, 2 * placement.row + placement.rows, 2 * placement.column + kScreenColumns);
}

void Renderer::place(ScreenPlacement placement, int window_rows, int window_columns) {
  placement_ = placement;
  window_rows_ = window_rows;
  window_columns_ = window_columns;
  invalidate();
}

void Renderer::set_glyphs(GlyphSet glyphs) {
  glyphs_ = glyphs;
  invalidate();
}

void Renderer::set_colour_depth(ColourDepth depth) {
  depth_ = depth;
  invalidate();
}

void Renderer::set_background_erase(BackgroundErase erase) {
  erase_ = erase;
  invalidate();
}

CellLook Renderer::erased_look() const {
  switch (erase_) {
    case BackgroundErase::Current: return CellLook{' ', kAnyColour, bg_};
    case BackgroundErase::Default: return kDefaultBlank;
    case BackgroundErase::Unknown: break;
  }
  return kNeverShown;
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
        within_margins_ ? kImpossible : 1 + relative_move_cost(column + placement_.column),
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
    put_colour_parameters(depth_, false, look.fg, out);
    fg_ = look.fg;
    if (bg_changes) out.put(';');
  }
  if (bg_changes) {
    put_colour_parameters(depth_, true, look.bg, out);
    bg_ = look.bg;
  }
  out.put('m');
}

void Renderer::put_background_black(OutputBuffer& out) {
  if (bg_ == 0) return;
  out.put("\x1b[");
  put_colour_parameters(depth_, true, 0, out);
  out.put('m');
  bg_ = 0;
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
// has them the left and right margins. The row scrolled in is drawn before
// the region and margins are put back to the whole window (which homes the
// cursor), as the index leaves the cursor at its start. What the terminal
// blanks there is black where it erases in the current background, the
// scroll being made in black, and otherwise in its own background or
// unknown; outside the screen, where nothing else repaints them, such blanks
// are painted black.
void Renderer::scroll_band(const CellBuffer& cells, bool blink_visible, BandScroll band, OutputBuffer& out) {
  put_background_black(out);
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
  const int new_row = up ? band.bottom : band.top;
  const int left = band.within_margins ? band.left : 0;
  const int right = band.within_margins ? band.right : kScreenColumns - 1;
  move_absolute(new_row, left, out);
  out.put(up ? "\x1b" "D" : "\x1b" "M");

  auto cell = [this, left](int row) { return shown_.begin() + static_cast<std::ptrdiff_t>(index_of(row, left)); };
  const std::ptrdiff_t width = right - left + 1;
  if (up) {
    for (int r = band.top; r < band.bottom; ++r) std::copy_n(cell(r + 1), width, cell(r));
  } else {
    for (int r = band.bottom; r > band.top; --r) std::copy_n(cell(r - 1), width, cell(r));
  }
  std::fill_n(cell(new_row), width, erased_look());

  within_margins_ = band.within_margins;
  if (!band.within_margins && erase_ == BackgroundErase::Default) {
    const int window_row = new_row + placement_.row;
    paint_window_blanks(window_row, 0, placement_.column, out);
    const int beyond = placement_.column + kScreenColumns;
    paint_window_blanks(window_row, beyond, window_columns_ - beyond, out);
  }
  draw_row(cells, blink_visible, new_row, left, right, out);
  within_margins_ = false;
  if (band.within_margins) out.put("\x1b[s");
  out.put("\x1b[r");
  // Setting the region homes the cursor on most terminals, but not on all.
  cursor_row_ = kUnknown;
  cursor_column_ = kUnknown;
}

void Renderer::paint_window_blanks(int window_row, int window_column, int count, OutputBuffer& out) {
  if (count <= 0) return;
  move_absolute(window_row - placement_.row, window_column - placement_.column, out);
  put_background_black(out);
  for (int i = 0; i < count; ++i) out.put(' ');
  cursor_row_ = kUnknown;
  cursor_column_ = kUnknown;
}

// The window around the screen, where the clear left the terminal's own
// background: rows above and below whole, the columns either side.
void Renderer::paint_surround(OutputBuffer& out) {
  const int below = placement_.row + placement_.rows;
  for (int r = 0; r < window_rows_; ++r) {
    if (r < placement_.row || r >= below) {
      paint_window_blanks(r, 0, window_columns_, out);
      continue;
    }
    paint_window_blanks(r, 0, placement_.column, out);
    const int beyond = placement_.column + kScreenColumns;
    paint_window_blanks(r, beyond, window_columns_ - beyond, out);
  }
}

// The bytes a draw would send, found by drawing on a copy.
std::size_t Renderer::trial_cost(const CellBuffer& cells, bool blink_visible, std::optional<BandScroll> band) const {
  Renderer trial = *this;
  CountingSink sink;
  OutputBuffer out(sink);
  if (band) trial.scroll_band(cells, blink_visible, *band, out);
  trial.diff(cells, blink_visible, out);
  return sink.count + out.pending();
}

// After the clear, made in the screen's black, every blank in that black is
// already right and costs nothing, unless the terminal blanked the window
// in its own background.
void Renderer::draw(const CellBuffer& cells, bool blink_visible, OutputBuffer& out) {
  if (clear_pending_) {
    out.put("\x1b[0;");
    put_colour_parameters(depth_, true, 0, out);
    out.put("m\x1b[2J");
    clear_pending_ = false;
    fg_ = kUnknownColour;
    bg_ = 0;
    offers_ = 0;
    if (erase_ == BackgroundErase::Default) {
      shown_.fill(kDefaultBlank);
      paint_surround(out);
    } else {
      shown_.fill(kClearedBlank);
    }
  }
  if (const auto band = scroll_to_send(cells, blink_visible)) scroll_band(cells, blink_visible, *band, out);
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

void Renderer::place_cursor(int row, int column, OutputBuffer& out) {
  if (row < 0 || row >= placement_.rows || column < 0 || column >= kScreenColumns) return;
  move_to(row, column, out);
}

void Renderer::draw_cell(CellLook want, int row, int column, OutputBuffer& out) {
  move_to(row, column, out);
  set_colours(want, out);
  put_glyph(want, out);
  shown_[index_of(row, column)] = want;
}

void Renderer::draw_row(const CellBuffer& cells, bool blink_visible, int row, int left, int right, OutputBuffer& out) {
  for (int c = left; c <= right; ++c) {
    const Cell cell = cells.at(row, c);
    const CellLook want = look_of(cell.ch, cell.attr, blink_visible);
    if (want != shown_[index_of(row, c)]) draw_cell(want, row, c, out);
  }
}

void Renderer::diff(const CellBuffer& cells, bool blink_visible, OutputBuffer& out) {
  has_blinking_ = false;
  for (int r = 0; r < placement_.rows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell cell = cells.at(r, c);
      if (blinks_visibly(cell.ch, cell.attr)) has_blinking_ = true;
      const CellLook want = look_of(cell.ch, cell.attr, blink_visible);
      if (want != shown_[index_of(r, c)]) draw_cell(want, r, c, out);
    }
  }
}

}  // namespace temperix
