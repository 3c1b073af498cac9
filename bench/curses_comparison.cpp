#include "curses_comparison.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace temperix::bench {

CellSource cells_shown(const VtermScreen& screen) {
  return [&screen](int row, int column) {
    const VtermScreen::Shown shown = screen.at(row, column);
    return ScreenFileCell{shown.glyph, shown.fg < 0 ? 7 : shown.fg, shown.bg < 0 ? 0 : shown.bg};
  };
}

ScreenFile::ScreenFile(const std::vector<CellSource>& screens)
    : path_("/tmp/temperix-bench-screen-" + std::to_string(::getpid())) {
  std::ofstream out(path_, std::ios::trunc);
  constexpr char kHex[] = "0123456789abcdef";
  for (const CellSource& cell : screens) {
    for (int r = 0; r < 25; ++r) {
      std::string line;
      for (int c = 0; c < 80; ++c) append_utf8(line, cell(r, c).glyph);
      out << line << '\n';
    }
    for (int r = 0; r < 25; ++r) {
      std::string line;
      for (int c = 0; c < 80; ++c) {
        const ScreenFileCell shown = cell(r, c);
        line += kHex[shown.fg & 15];
        line += kHex[shown.bg & 7];
      }
      out << line << '\n';
    }
  }
}

ScreenFile::~ScreenFile() { std::remove(path_.c_str()); }

std::optional<std::string> curses_program() {
#ifdef TEMPERIX_CURSES_SCREEN
  return std::string(TEMPERIX_CURSES_SCREEN);
#else
  return std::nullopt;
#endif
}

}  // namespace temperix::bench
