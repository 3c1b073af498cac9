#include "help/help_window.h"

#include <algorithm>
#include <string_view>

#include "console/scroll_marker.h"

namespace temperix {
namespace {

constexpr std::uint8_t kFrameAttr = 0x0F;
constexpr int kTextLeft = 7;
constexpr int kTextRight = 68;
constexpr int kKeyColumn = 72;
constexpr Rect kKeyColumnCells{9, 71, 17, 73};
constexpr std::string_view kOneMoment = "HELP Option   --   One Moment Please";

}  // namespace

int HelpWindow::text_rows() const {
  return std::clamp<int>(text_.line_count(), 1, kMaxTextRows);
}

ScrollState HelpWindow::scroll_state() const {
  const int count = text_.line_count();
  if (count <= kMaxTextRows) return ScrollState::NoScroll;
  if (top_line_ <= 1) return ScrollState::AtTop;
  if (top_line_ + 8 >= count) return ScrollState::AtBottom;
  return ScrollState::Middle;
}

void HelpWindow::save_rows(int first, int last, SavedRows* into) {
  for (int r = first; r <= last; ++r, ++into)
    for (int c = 0; c < kWidth; ++c) (*into)[static_cast<std::size_t>(c)] = console_.platform.screen.read(r, kLeft + c);
}

void HelpWindow::restore_row(int row, const SavedRows& from) {
  for (int c = 0; c < kWidth; ++c) {
    const Cell cell = from[static_cast<std::size_t>(c)];
    console_.platform.screen.put(row, kLeft + c, cell.ch, cell.attr);
  }
}

void HelpWindow::draw_rule(int row, std::uint8_t left, std::uint8_t middle, std::uint8_t right) {
  Screen& screen = console_.platform.screen;
  screen.put(row, kLeft, left, kFrameAttr);
  screen.put_repeated(row, kLeft + 1, 0xC4, kFrameAttr, 64);
  screen.put(row, 70, middle, kFrameAttr);
  screen.put_repeated(row, 71, 0xC4, kFrameAttr, 3);
  screen.put(row, kRight, right, kFrameAttr);
}

void HelpWindow::draw_sides(int row) {
  for (int c : {kLeft, 70, kRight}) console_.platform.screen.put(row, c, 0xB3, kFrameAttr);
}

void HelpWindow::print_line(int row, std::uint16_t line) {
  if (line > text_.line_count()) return;
  // A line too wide for the window must not spill over what it will restore.
  console_.text.put_text(row, text_.line(line), kTextRight);
}

void HelpWindow::open_help() {
  Screen& screen = console_.platform.screen;
  const std::uint8_t column = console_.text.text_column();
  // Over the window only its own key column counts, and the wheel scrolls it.
  const HitMap::Layer over(console_.places, HitMap::LegendUse::None);
  const Focus::Lent lent(console_.focus);

  save_rows(8, 10, header_save_.data());
  draw_rule(8, 0xDA, 0xC2, 0xBF);
  screen.put_repeated(9, kLeft, ' ', kFrameAttr, kWidth);
  draw_sides(9);
  for (std::size_t i = 0; i < kOneMoment.size(); ++i)
    screen.put(9, 20 + static_cast<int>(i), static_cast<std::uint8_t>(kOneMoment[i]), kFrameAttr);
  draw_rule(10, 0xC0, 0xC1, 0xD9);

  text_.ensure_loaded(console_.platform.files, console_.help_topic);

  save_rows(11, 20, window_save_.data());
  console_.text.set_text_column(kTextLeft);
  screen.blank({9, kTextLeft, 9, kTextRight}, attr::Normal);
  print_line(9, 0);

  unroll();
  // On the first line of the text.
  console_.focus.at(kFirstTextRow, kTextLeft);
  top_line_ = 1;
  key_loop();
  roll_up();
  for (int r = 10; r >= 8; --r) restore_row(r, header_save_[static_cast<std::size_t>(r - 8)]);
  console_.text.set_text_column(column);
}

void HelpWindow::unroll() {
  Screen& screen = console_.platform.screen;
  screen.scroll_down({9, kLeft, 11, kRight}, attr::Normal);
  draw_rule(9, 0xC3, 0xC5, 0xB4);
  const int n = text_rows();
  for (int k = 1; k <= n; ++k) {
    const int row = 8 + k;
    screen.scroll_down({row, kLeft, row + 3, kRight}, attr::Normal);
    draw_sides(row);
    print_line(row, static_cast<std::uint16_t>(k));
  }
}

void HelpWindow::roll_up() {
  const int n = text_rows();
  int bottom = 11 + n;
  int last_text = 8 + n;
  while (bottom > 10) {
    console_.platform.screen.scroll_up({last_text, kLeft, bottom, kRight}, attr::Normal);
    restore_row(bottom, window_save_[static_cast<std::size_t>(bottom - 11)]);
    --bottom;
    last_text = std::max(last_text - 1, kFirstTextRow);
  }
}

void HelpWindow::draw_key_column_labels() {
  Screen& screen = console_.platform.screen;
  if (scroll_state() != ScrollState::NoScroll) {
    for (int i = 0; i < 3; ++i) screen.put(10, 71 + i, static_cast<std::uint8_t>("Key"[i]), kFrameAttr);
  }
}

// What is drawn here is what a click in the column presses: ESC, and each
// arrow while it is shown.
void HelpWindow::draw_arrows(std::uint8_t attribute) {
  Screen& screen = console_.platform.screen;
  HitMap& places = console_.places;
  const ScrollState state = scroll_state();
  const int esc_row = state == ScrollState::NoScroll ? (text_rows() + 2) / 2 + 8 : 16;
  places.forget(kKeyColumnCells);
  for (int i = 0; i < 3; ++i) screen.put(esc_row, 71 + i, static_cast<std::uint8_t>("ESC"[i]), attribute);
  places.add({esc_row, 71, esc_row, 73}, kEsc);
  if (state == ScrollState::NoScroll) return;
  const bool up = state != ScrollState::AtTop;
  const bool down = state != ScrollState::AtBottom;
  screen.put(12, kKeyColumn, up ? 0x18 : ' ', up ? attribute : attr::Normal);
  screen.put(14, kKeyColumn, down ? 0x19 : ' ', down ? attribute : attr::Normal);
  if (up) places.add({12, kKeyColumn, 12, kKeyColumn}, Key{0, scan::Up});
  if (down) places.add({14, kKeyColumn, 14, kKeyColumn}, Key{0, scan::Down});
}

void HelpWindow::move_marker() {
  const int count = text_.line_count();
  if (count <= kMaxTextRows) return;
  const int row = kFirstTextRow + (top_line_ == 1 ? 0 : scroll_marker_offset(top_line_, count, 9));
  if (row == marker_row_) return;
  Screen& screen = console_.platform.screen;
  if (marker_row_ != 0) screen.put(marker_row_, kLeft, 0xB3, kFrameAttr);
  screen.put(row, kLeft, 0xC5, kFrameAttr);
  marker_row_ = row;
}

void HelpWindow::scroll_on() {
  console_.platform.screen.scroll_up({kFirstTextRow, kTextLeft, 17, kTextRight}, attr::Normal);
  print_line(17, static_cast<std::uint16_t>(top_line_ + 9));
  ++top_line_;
}

void HelpWindow::scroll_back() {
  console_.platform.screen.scroll_down({kFirstTextRow, kTextLeft, 17, kTextRight}, attr::Normal);
  --top_line_;
  print_line(kFirstTextRow, top_line_);
}

void HelpWindow::key_loop() {
  marker_row_ = 0;
  draw_key_column_labels();
  draw_arrows(attr::Normal);
  drawn_state_ = scroll_state();
  console_.keys.set_style(help_arrow_indicator(static_cast<std::uint8_t>(10 + text_rows())));

  bool wrong = false;
  for (;;) {
    if (!wrong) {
      if (scroll_state() != drawn_state_) {
        drawn_state_ = scroll_state();
        draw_arrows(attr::Normal);
      }
      move_marker();
    }
    const Key key = console_.keys.wait_key();
    if (wrong) {
      draw_arrows(attr::Normal);
      wrong = false;
    }
    if (key.scan == scan::Esc) return;
    const ScrollState state = scroll_state();
    if (state != ScrollState::NoScroll && key.scan == scan::Up && state != ScrollState::AtTop) {
      scroll_back();
    } else if (state != ScrollState::NoScroll && key.scan == scan::Down && state != ScrollState::AtBottom) {
      scroll_on();
    } else {
      console_.keys.beep();
      draw_arrows(attr::Blinking);
      wrong = true;
    }
  }
}

}  // namespace temperix
