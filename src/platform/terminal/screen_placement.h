#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/screen.h"
#include "platform/terminal/byte_sink.h"

namespace temperix {

// Row 24 is never written, so a window of 24 rows shows all the program draws.
inline constexpr int kNeededRows = kScreenRows - 1;
inline constexpr int kNeededColumns = kScreenColumns;

// Where the 80x25 screen sits in the terminal's window.
struct ScreenPlacement {
  int row = 0;             // window row of the screen's row 0
  int column = 0;          // window column of the screen's column 0
  int rows = kScreenRows;  // screen rows the window shows: 24 or 25
  friend constexpr bool operator==(ScreenPlacement, ScreenPlacement) = default;
};

[[nodiscard]] constexpr bool screen_fits(int window_rows, int window_columns) {
  return window_rows >= kNeededRows && window_columns >= kNeededColumns;
}

// Centred, rounded down; in a window of 24 rows from its top row.
[[nodiscard]] constexpr ScreenPlacement place_screen(int window_rows, int window_columns) {
  ScreenPlacement p;
  p.row = window_rows > kScreenRows ? (window_rows - kScreenRows) / 2 : 0;
  p.column = window_columns > kScreenColumns ? (window_columns - kScreenColumns) / 2 : 0;
  p.rows = window_rows < kScreenRows ? window_rows : kScreenRows;
  return p;
}

// What a window too small for the screen shows instead: its size and the
// size needed, e.g. "This window is 80 x 23; Temperix needs at least 80 x 24".
class SizeNotice {
 public:
  SizeNotice(int window_rows, int window_columns);
  [[nodiscard]] std::string_view text() const { return {chars_.data(), length_}; }
  // From the window's top-left corner, broken at spaces into lines no wider
  // than the window, as many as it has rows.
  void put(OutputBuffer& out) const;

 private:
  void append(std::string_view part);
  void append(int number);

  int window_rows_;
  int window_columns_;
  std::array<char, 96> chars_{};
  std::size_t length_ = 0;
};

}  // namespace temperix
