#include "platform/terminal/renderer.h"

#include <algorithm>
#include <iterator>

#include "platform/terminal/cp437.h"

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

constexpr int absolute_move_cost(int row, int column) {
  if (row == 0 && column == 0) return 3;
  return 3 + digit_count(row + 1) + (column == 0 ? 0 : 1 + digit_count(column + 1));
}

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
  cursor_row_ = kUnknown;
  cursor_column_ = kUnknown;
  fg_ = kUnknownColour;
  bg_ = kUnknownColour;
  offered_.reset();
}

void Renderer::offer_scroll(int top, int bottom, ScrollWay way) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  // A region of one row is refused by terminals, and the index would then
  // move the cursor instead of scrolling.
  if (bottom > top) offered_ = BandScroll{top, bottom, way};
  else offered_.reset();
}

bool Renderer::fits_colours(CellLook look) const {
  return look.bg == bg_ && (look.fg == kAnyColour || look.fg == fg_);
}

// Bytes needed to reach `to` by writing again what cells from..to-1 already
// show; a large number when that would need a colour change.
int Renderer::overwrite_cost(int row, int from, int to) const {
  constexpr int kTooDear = 1000;
  int cost = 0;
  for (int c = from; c < to; ++c) {
    const CellLook look = shown_[index_of(row, c)];
    if (!fits_colours(look)) return kTooDear;
    cost += kCp437Utf8[look.ch].length;
    if (cost >= kTooDear) return kTooDear;
  }
  return cost;
}

void Renderer::move_absolute(int row, int column, OutputBuffer& out) {
  out.put("\x1b[");
  if (row != 0 || column != 0) out.put_number(static_cast<unsigned>(row + 1));
  if (column != 0) {
    out.put(';');
    out.put_number(static_cast<unsigned>(column + 1));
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
        1 + relative_move_cost(column),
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
      put_relative(column, 'C', out);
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
  const Utf8Glyph& glyph = kCp437Utf8[look.ch];
  for (std::uint8_t i = 0; i < glyph.length; ++i) out.put(glyph.bytes[i]);
  // With autowrap off the cursor stays in the last column, but terminals
  // disagree on the details: do not rely on where it is.
  if (++cursor_column_ >= kScreenColumns) cursor_column_ = kUnknown;
}

// Only the scroll region, the index and the reverse index: left and right
// margins are missing from too many terminals. Cells scrolled in are blank in
// the current background on some terminals and the default one on others, so
// they count as unknown; past column 80, where nothing repaints them, they
// get the default background, as the cleared screen has.
void Renderer::scroll_band(BandScroll band, OutputBuffer& out) {
  out.put("\x1b[49m");
  bg_ = kUnknownColour;
  out.put("\x1b[");
  out.put_number(static_cast<unsigned>(band.top + 1));
  out.put(';');
  out.put_number(static_cast<unsigned>(band.bottom + 1));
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
  if (offered_ && trial_cost(cells, blink_visible, offered_) < trial_cost(cells, blink_visible, std::nullopt))
    scroll_band(*offered_, out);
  offered_.reset();
  diff(cells, blink_visible, out);
}

void Renderer::diff(const CellBuffer& cells, bool blink_visible, OutputBuffer& out) {
  has_blinking_ = false;
  for (int r = 0; r < kScreenRows; ++r) {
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
