#pragma once
// The curses program the terminal benchmarks compare against (built only
// where the ncurses development package is), and the screen files it shows.
//
// A screen file holds one or more 80 x 25 screens, each as 25 lines of 80
// glyphs in UTF-8, then 25 lines of 80 colour pairs: two hex digits a cell,
// the foreground (0-15) and the background (0-7) of the ANSI palette.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal_vterm_screen.h"

namespace temperix::bench {

struct ScreenFileCell {
  char32_t glyph = U' ';
  int fg = 7;
  int bg = 0;
};
using CellSource = std::function<ScreenFileCell(int row, int column)>;

// The cells as a terminal shows them, the terminal's defaults as grey on black.
CellSource cells_shown(const VtermScreen& screen);
// The screens written to a file of its own, removed with it.
class ScreenFile {
 public:
  explicit ScreenFile(const std::vector<CellSource>& screens);
  ~ScreenFile();
  ScreenFile(const ScreenFile&) = delete;
  ScreenFile& operator=(const ScreenFile&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The curses program's path, when it was built.
std::optional<std::string> curses_program();
// Where it is missing, what the benchmark prints instead of its figures.
inline constexpr const char* kNoCurses = "curses comparison: not built (no ncurses development package)";

}  // namespace temperix::bench
