#pragma once
// A real terminal emulator in memory: what a user would see, cell by cell.
#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace temperix {

class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  // From now on erases and scrolls blank cells in the terminal's own
  // background, not the current one, as a terminal without background-colour
  // erase does (GNU screen by default).
  void erase_in_default_background() { default_background_erase_ = true; }
  // As a window resized: what fits stays.
  void resize(int rows, int columns);

  struct Shown {
    char32_t glyph = U' ';
    // The colour as an ANSI palette number (0-15): the number itself, or
    // the PC colour that a 256-colour entry or an exact colour stands for
    // where the program sends its own palette; -1 for the terminal's
    // default, -2 for any other colour.
    int fg = -1;
    int bg = -1;
    int width = 1;
    // As sent: a palette index 0-255, -1 for the default, -2 for a direct
    // colour, whose value is then in the rgb field (0xRRGGBB).
    int fg_index = -1;
    int bg_index = -1;
    std::uint32_t fg_rgb = 0;
    std::uint32_t bg_rgb = 0;
  };
  [[nodiscard]] Shown at(int row, int column) const;
  // UTF-8 text of a stretch of one row.
  [[nodiscard]] std::string text(int row, int column, int length) const;
  [[nodiscard]] std::string row_text(int row) const;
  [[nodiscard]] bool shows(std::string_view utf8) const;
  [[nodiscard]] std::string dump() const;

  [[nodiscard]] bool alternate_screen() const { return alternate_screen_; }
  [[nodiscard]] bool cursor_visible() const { return cursor_visible_; }
  [[nodiscard]] int alternate_screen_exits() const { return alternate_screen_exits_; }
  // Button reporting (mode 1000), and how often it was switched off.
  [[nodiscard]] bool mouse_reporting() const { return mouse_reporting_; }
  [[nodiscard]] int mouse_reporting_stops() const { return mouse_reporting_stops_; }
  // SGR coordinates (mode 1006), as last set.
  [[nodiscard]] bool sgr_mouse() const { return sgr_mouse_; }
  // The keypad's application mode (DECKPAM, "\e="), and the cursor keys'
  // (mode 1), as last set: the keys send other strings while they hold.
  [[nodiscard]] bool keypad_application() const { return keypad_application_; }
  [[nodiscard]] bool cursor_keys_application() const { return cursor_keys_application_; }
  // What this terminal sends for a left press on a cell, in the form the
  // program asked for (this emulator sends one even when none was asked for).
  [[nodiscard]] std::string mouse_press(int row, int column);
  // What this terminal has said back since last asked: its answers to the
  // questions in what it was fed.
  [[nodiscard]] std::string answers();
  // The value this terminal reports for a private mode (1 set, 2 reset, 0
  // unknown), asked on the side: answers owed to the program are kept.
  [[nodiscard]] int private_mode(int mode);
  // The colours the next character written would take (its glyph a space).
  [[nodiscard]] Shown pen() const;
  // Where the cursor is, counted from 0.
  [[nodiscard]] int cursor_row() const;
  [[nodiscard]] int cursor_column() const;
  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }

 private:
  friend struct VtermCallbacks;

  void write(std::string_view bytes);
  void flush_plain();
  void finish_sequence();
  // What a sequence sets of the modes kept here.
  void note_modes(std::string_view sequence);
  // Whether the sequence blanks cells: an erase, an insert or delete, a scroll.
  [[nodiscard]] static bool blanks_cells(std::string_view sequence);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  int alternate_screen_exits_ = 0;
  bool mouse_reporting_ = false;
  int mouse_reporting_stops_ = 0;
  bool sgr_mouse_ = false;
  bool keypad_application_ = false;
  bool cursor_keys_application_ = false;
  bool default_background_erase_ = false;
  // An escape sequence whose end has not come yet; plain bytes on their way.
  std::string sequence_;
  std::string plain_;
  std::string unsent_answers_;
};

void append_utf8(std::string& out, char32_t c);

}  // namespace temperix
