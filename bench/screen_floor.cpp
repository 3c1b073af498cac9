#include "screen_floor.h"

#include <algorithm>
#include <cstdlib>

namespace temperix::bench {
namespace {

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

int utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool blank(const PictureCell& c) { return c.glyph == U' '; }

// What a cell asks of the pen: its background always, its foreground unless
// it is a blank.
bool same_look(const PictureCell& a, const PictureCell& b) {
  if (a.glyph != b.glyph || a.bg != b.bg || a.bg_rgb != b.bg_rgb) return false;
  return blank(a) || (a.fg == b.fg && a.fg_rgb == b.fg_rgb);
}

int colour_length(int index, std::uint32_t rgb, bool background) {
  if (index == -1) return 2;  // 39 or 49
  if (index >= 0 && index < 8) return 2;
  if (index >= 8 && index < 16) return background ? 3 : 2;
  if (index >= 16) return 5 + digits(index);
  return 7 + digits(static_cast<int>(rgb >> 16)) + digits(static_cast<int>(rgb >> 8 & 0xFF)) +
         digits(static_cast<int>(rgb & 0xFF));
}

struct Writer {
  int row = -1;  // -1: unknown
  int column = -1;
  std::optional<PictureCell> pen;  // colours in force
  std::size_t bytes = 0;
  const Picture* shown = nullptr;

  [[nodiscard]] int absolute(int r, int c) const {
    if (r == 0 && c == 0) return 3;
    return 3 + digits(r + 1) + (c == 0 ? 0 : 1 + digits(c + 1));
  }
  static int relative(int n) { return n == 0 ? 0 : n == 1 ? 3 : 3 + digits(n); }

  // The bytes of writing again what cells from..to-1 show, if the pen allows.
  [[nodiscard]] int rewrite(int r, int from, int to) const {
    int cost = 0;
    for (int c = from; c < to; ++c) {
      const PictureCell& cell = shown->at(r, c);
      if (!pen || cell.bg != pen->bg || cell.bg_rgb != pen->bg_rgb) return 1 << 20;
      if (!blank(cell) && (cell.fg != pen->fg || cell.fg_rgb != pen->fg_rgb)) return 1 << 20;
      cost += utf8_length(cell.glyph);
    }
    return cost;
  }

  void move(int r, int c) {
    if (r == row && c == column) return;
    int best = absolute(r, c);
    if (row >= 0 && column >= 0) {
      const int vertical = relative(std::abs(r - row));
      const int ahead = c - column;
      int horizontal = ahead > 0 ? relative(ahead) : relative(-ahead);
      horizontal = std::min(horizontal, 1 + relative(c));
      if (r == row && ahead > 0) horizontal = std::min(horizontal, rewrite(r, column, c));
      best = std::min(best, vertical + horizontal);
    }
    bytes += static_cast<std::size_t>(best);
    row = r;
    column = c;
  }

  void colours(const PictureCell& want) {
    const bool fg = !blank(want) && (!pen || pen->fg != want.fg || pen->fg_rgb != want.fg_rgb);
    const bool bg = !pen || pen->bg != want.bg || pen->bg_rgb != want.bg_rgb;
    if (!fg && !bg) return;
    bytes += 3;  // "\e[" and "m"
    if (fg) bytes += static_cast<std::size_t>(colour_length(want.fg, want.fg_rgb, false));
    if (bg) bytes += static_cast<std::size_t>(colour_length(want.bg, want.bg_rgb, true));
    if (fg && bg) bytes += 1;
    PictureCell next = pen.value_or(want);
    if (fg) next.fg = want.fg, next.fg_rgb = want.fg_rgb;
    if (bg) next.bg = want.bg, next.bg_rgb = want.bg_rgb;
    pen = next;
  }

  void write_changes(Picture& now, const Picture& after, int r, int left, int right) {
    for (int c = left; c <= right; ++c) {
      if (same_look(now.at(r, c), after.at(r, c))) continue;
      move(r, c);
      colours(after.at(r, c));
      bytes += static_cast<std::size_t>(utf8_length(after.at(r, c).glyph));
      now.at(r, c) = after.at(r, c);
      ++column;
    }
  }
};

}  // namespace

Picture::Picture(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

Picture::Picture(const VtermScreen& screen) : Picture(screen.rows(), screen.columns()) {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const VtermScreen::Shown s = screen.at(r, c);
      at(r, c) = PictureCell{s.glyph, s.fg_index, s.fg_rgb, s.bg_index, s.bg_rgb};
    }
  cursor_row = screen.cursor_row();
  cursor_column = screen.cursor_column();
  const VtermScreen::Shown p = screen.pen();
  pen = PictureCell{U'x', p.fg_index, p.fg_rgb, p.bg_index, p.bg_rgb};
}

std::size_t floor_bytes(const Picture& before, const Picture& after, std::optional<LineScroll> scroll) {
  Picture now = before;
  Writer w;
  w.shown = &now;
  w.pen = before.pen;
  w.row = before.cursor_row;
  w.column = before.cursor_column;
  if (scroll) {
    const LineScroll s = *scroll;
    const int left = s.margins ? s.left : 0;
    const int right = s.margins ? s.right : now.columns() - 1;
    const int new_row = s.up ? s.bottom : s.top;
    // The black the row scrolled in is blanked with.
    PictureCell black = after.at(new_row, left);
    black.glyph = U' ';
    for (int r = s.top; r <= s.bottom; ++r) {
      if (!blank(after.at(r, left))) continue;
      black = after.at(r, left);
      break;
    }
    w.colours(black);
    w.bytes += 3 + static_cast<std::size_t>(digits(s.top + 1) + digits(s.bottom + 1));  // "\e[t;br"
    if (s.margins) w.bytes += 3 + static_cast<std::size_t>(digits(left + 1) + digits(right + 1));
    w.move(new_row, left);
    w.bytes += 2;  // the index or reverse index
    for (int step = 0; step < s.bottom - s.top; ++step) {
      const int r = s.up ? s.top + step : s.bottom - step;
      for (int c = left; c <= right; ++c) now.at(r, c) = now.at(s.up ? r + 1 : r - 1, c);
    }
    for (int c = left; c <= right; ++c) now.at(new_row, c) = black;
    w.write_changes(now, after, new_row, left, right);
    w.bytes += s.margins ? 6 : 3;  // margins and region back to the whole window
    w.row = 0;
    w.column = 0;
  }
  for (int r = 0; r < after.rows(); ++r) w.write_changes(now, after, r, 0, after.columns() - 1);
  return w.bytes;
}

}  // namespace temperix::bench
