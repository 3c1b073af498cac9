#include "console/text_screen.h"

#include <algorithm>

#include "console/hit_map.h"

namespace temperix {
namespace {

std::uint8_t toggle_reverse(std::uint8_t attribute) {
  const bool has_background = (attribute & 0x70) != 0;
  attribute = static_cast<std::uint8_t>(attribute & 0x88);
  return static_cast<std::uint8_t>(attribute | (has_background ? 0x07 : 0x70));
}

constexpr std::string_view kBlankStatus =
    "                                                                  \r";  // 66 spaces

constexpr std::string_view kStoredStatusLines[] = {
    "",  // the person line is built at run time
    "                          Profile Choices                         \r",
    "                       View - Print - Graph                       \r",
    "\x04                 Temperix - The Computer Version                  \r",
};

// Temporarily prints from another column, putting text_column back after.
class ColumnScope {
 public:
  ColumnScope(std::uint8_t& column, std::uint8_t value) : column_(column), saved_(column) { column_ = value; }
  ~ColumnScope() { column_ = saved_; }
  ColumnScope(const ColumnScope&) = delete;
  ColumnScope& operator=(const ColumnScope&) = delete;

 private:
  std::uint8_t& column_;
  std::uint8_t saved_;
};

}  // namespace

TextEnd TextScreen::put_text(int row, Bytes text, int last_column) {
  std::uint8_t attribute = attr::Normal;
  int column = text_column_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t b = text[i];
    if (b >= code::FirstPrintable || b == code::LeftPointer) {
      if (column <= last_column) screen_.put(row, column, b == code::LeftPointer ? std::uint8_t{0x11} : b, attribute);
      ++column;
    } else if (b == code::LineEnd || b == code::PageEnd) {
      return TextEnd{b, i + 1};
    } else if (b == code::Intensity) {
      attribute ^= 0x08;
    } else if (b == code::Blink) {
      attribute ^= 0x80;
    } else if (b == code::Reverse) {
      attribute = toggle_reverse(attribute);
    }
  }
  return TextEnd{code::LineEnd, text.size()};
}

void TextScreen::put_block(int first_row, std::string_view lines) {
  Bytes rest = as_bytes(lines);
  for (int row = first_row; !rest.empty(); ++row) rest = rest.subspan(put_text(row, rest).next);
}

void TextScreen::clear_work_area() {
  screen_.blank(kWorkArea, attr::Normal);
  if (places_ != nullptr) places_->forget(kWorkArea);
}

void TextScreen::clear_legend_area() { screen_.blank(kLegendArea, attr::Normal); }

void TextScreen::draw_border(int row, std::uint8_t across, std::uint8_t left, std::uint8_t middle,
                             std::uint8_t right) {
  for (int c = 0; c < kScreenColumns; ++c) screen_.put_char(row, c, across);
  screen_.put_char(row, 0, left);
  screen_.put_char(row, 68, middle);
  screen_.put_char(row, 79, right);
}

void TextScreen::draw_sides(int row, std::uint8_t side) {
  for (int c : {0, 68, 79}) screen_.put_char(row, c, side);
}

void TextScreen::draw_frame() {
  constexpr Rect lower{19, 0, 23, 79};
  constexpr Rect upper{0, 0, 18, 79};
  screen_.scroll_down(lower, attr::Normal);
  draw_border(19, 0xC4, 0xC0, 0xC1, 0xD9);
  for (int i = 0; i < 3; ++i) {
    screen_.scroll_down(lower, attr::Normal);
    draw_sides(19, 0xB3);
  }
  screen_.scroll_down(lower, attr::Normal);
  draw_border(19, 0xC4, 0xDA, 0xC2, 0xBF);

  screen_.scroll_up(upper, attr::Normal);
  draw_border(18, 0xCD, 0xC9, 0xCB, 0xBB);
  for (int i = 0; i < 17; ++i) {
    screen_.scroll_up(upper, attr::Normal);
    draw_sides(18, 0xBA);
  }
  screen_.scroll_up(upper, attr::Normal);
  draw_border(18, 0xCD, 0xC8, 0xCA, 0xBC);
}

void TextScreen::draw_indicator_box() {
  auto line = [this](int row, std::uint8_t left, std::uint8_t fill, std::uint8_t right) {
    screen_.put(row, 69, left, attr::Normal);
    screen_.put_repeated(row, 70, fill, attr::Normal, 8);
    screen_.put(row, 78, right, attr::Normal);
  };
  line(20, 0xD5, 0xCD, 0xB8);
  line(21, 0xB3, ' ', 0xB3);
  line(22, 0xD4, 0xCD, 0xBE);
}

void TextScreen::show_status_line(StatusLine selector, int row) {
  status_row_ = row;
  const ColumnScope scope(text_column_, 1);
  if (selector == StatusLine::Person) {
    put_text(status_row_, Bytes(person_line_));
  } else {
    put_text(status_row_, kStoredStatusLines[static_cast<std::size_t>(selector)]);
  }
}

void TextScreen::show_caption(Bytes caption) {
  put_text(kCaptionRow, kBlankStatus);
  put_text(kCaptionRow, caption);
}

void TextScreen::blank_status_row(int row) {
  const ColumnScope scope(text_column_, 1);
  put_text(row, kBlankStatus);
}

void TextScreen::set_person_line(Bytes first_name, Bytes last_name) {
  // Each name is at most 12 letters before its CR; a missing CR stops there too.
  auto name_part = [](Bytes name) {
    const auto end = std::find(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(name.size(), 12)),
                               code::LineEnd);
    return name.first(static_cast<std::size_t>(end - name.begin()));
  };
  const Bytes first = name_part(first_name);
  const Bytes last = name_part(last_name);
  const std::size_t length = first.size() + 1 + last.size();

  person_line_.fill(' ');
  person_line_[0] = code::Intensity;
  // The line prints from column 1, so the name's column c is entry index c.
  const std::size_t start = 1 + (67 - length) / 2;
  std::size_t at = start;
  for (auto b : first) person_line_[at++] = b;
  person_line_[at++] = ' ';
  for (auto b : last) person_line_[at++] = b;
  person_line_[at] = code::LineEnd;

  blank_status_row(kHeadlineRow);
  show_status_line(StatusLine::Person, kHeadlineRow);
}

}  // namespace temperix
