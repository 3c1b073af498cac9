#pragma once
#include <cstdint>

namespace temperix {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// One text-mode cell: a code page 437 character and a PC attribute byte.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend constexpr bool operator==(Cell, Cell) = default;
};

// Inclusive bounds, as the PC video service takes them.
struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The text screen. Writes outside 80x25 are dropped.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void put(int row, int column, std::uint8_t ch, std::uint8_t attr) = 0;
  virtual void put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) = 0;
  // Writes the character and keeps the cell's attribute.
  virtual void put_char(int row, int column, std::uint8_t ch) = 0;
  [[nodiscard]] virtual Cell read(int row, int column) const = 0;
  virtual void scroll_up(Rect area, std::uint8_t fill_attr) = 0;
  virtual void scroll_down(Rect area, std::uint8_t fill_attr) = 0;
  virtual void blank(Rect area, std::uint8_t fill_attr) = 0;
  virtual void hide_cursor() = 0;
  // Where the focus is: the cell a screen reader or a braille display that
  // follows the cursor is to find. A screen that shows its cursor to them
  // rests it there after every drawing; by default it is only noted.
  virtual void set_focus(int /*row*/, int /*column*/) {}
  // Back to the terminal's normal state: cleared, cursor shown.
  virtual void reset() = 0;
};

}  // namespace temperix
