#include "platform/terminal/renderer.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/terminal/cp437.h"
#include "platform/terminal/cp437_seven_bit.h"

namespace temperix {
namespace {

// No real look has this background, so every cell differs from it.
constexpr CellLook kNeverShown{0, 0, 0xFD};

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
}

void Renderer::place(ScreenPlacement placement) {
  placement_ = placement;
  invalidate();
}

void Renderer::set_glyphs(GlyphSet glyphs) {
  glyphs_ = glyphs;
  invalidate();
}

void Renderer::offer_scroll(int top, int bottom, ScrollWay way) {
  top = std::max(top, 0);
  bottom = std::min(bottom, placement_.rows - 1);
  // A region of one row is refused by terminals, and the index would then
  // move the cursor instead of scrolling.
  if (bottom > top) offered_ = BandScroll{top, bottom, way};
  else offered_.reset();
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

// Only the scroll region, the index and the reverse index: left and right
// margins are missing from too many terminals. Cells scrolled in are blank in
// the current background on some terminals and the default one on others, so
// they count as unknown; outside the screen, where nothing repaints them,
// they come out as the cleared window does, the scroll being made in its
// black.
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
  const bool up = band.way == ScrollWay::Up;
  move_absolute(up ? band.bottom : band.top, 0, out);
  out.put(up ? "\x1b" "D" : "\x1b" "M");
  out.put("\x1b[r");
  // Setting the region homes the cursor on most terminals, but not on all.
  cursor_row_ = kUnknown;
  cursor_column_ = kUnknown;

  auto row_start = [this](int row) { return shown_.begin() + static_cast<std::ptrdiff_t>(index_of(row, 0)); };
  if (up) {
    std::copy(row_start(band.top + 1), row_start(band.bottom + 1), row_start(band.top));
    std::fill(row_start(band.bottom), row_start(band.bottom + 1), kNeverShown);
  } else {
    std::copy_backward(row_start(band.top), row_start(band.bottom), row_start(band.bottom + 1));
    std::fill(row_start(band.top), row_start(band.top + 1), kNeverShown);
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

void Renderer::draw(const CellBuffer& cells, bool blink_visible, OutputBuffer& out) {
  if (clear_pending_) {
    out.put(kClearWindow);
    clear_pending_ = false;
    fg_ = kUnknownColour;
    bg_ = 0;
    offered_.reset();
  }
  if (offered_ && trial_cost(cells, blink_visible, offered_) < trial_cost(cells, blink_visible, std::nullopt))
    scroll_band(*offered_, out);
  offered_.reset();
  diff(cells, blink_visible, out);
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
