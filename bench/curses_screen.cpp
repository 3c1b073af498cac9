// The comparison the terminal benchmarks measure against: a curses program
// that shows the screen it is given and then does what Temperix does there,
// so that both are counted on the same terminal in the same way.
//
// CURSES_SCREEN names a screen file (see curses_comparison.h); CURSES_ACTION
// says what to do once the screen is shown:
//   title   wait for a key;
//   idle    run the standard idle indicator (row 21, columns 71-76, a frame
//           every three PC ticks) until a key;
//   scroll  on each "j", scroll the text window (rows 1-17, columns 2-66) up
//           by a line and show the file's next screen; "q" ends.
#include <curses.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "codepage/cp437.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct ScreenCell {
  wchar_t glyph = L' ';
  int fg = 7;
  int bg = 0;
};
using Screen = std::vector<ScreenCell>;

constexpr std::size_t at(int row, int column) { return static_cast<std::size_t>(row * kColumns + column); }

int hex_value(char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; }

// UTF-8 of one row, decoded; the file is ours, so well formed.
std::vector<wchar_t> decode_row(const std::string& line) {
  std::vector<wchar_t> glyphs;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned value = length == 1 ? lead : lead & (0x7FU >> length);
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < line.size(); ++k)
      value = (value << 6) | (static_cast<unsigned char>(line[i + static_cast<std::size_t>(k)]) & 0x3FU);
    glyphs.push_back(static_cast<wchar_t>(value));
    i += static_cast<std::size_t>(length);
  }
  return glyphs;
}

std::vector<Screen> read_screens(const char* path) {
  std::ifstream in(path);
  std::vector<Screen> screens;
  std::string line;
  for (;;) {
    Screen screen(at(kRows, 0));
    for (int r = 0; r < kRows; ++r) {
      if (!std::getline(in, line)) return screens;
      const std::vector<wchar_t> glyphs = decode_row(line);
      for (int c = 0; c < kColumns && c < static_cast<int>(glyphs.size()); ++c)
        screen[at(r, c)].glyph = glyphs[static_cast<std::size_t>(c)];
    }
    for (int r = 0; r < kRows; ++r) {
      if (!std::getline(in, line)) return screens;
      for (int c = 0; c < kColumns && 2 * c + 1 < static_cast<int>(line.size()); ++c) {
        screen[at(r, c)].fg = hex_value(line[static_cast<std::size_t>(2 * c)]);
        screen[at(r, c)].bg = hex_value(line[static_cast<std::size_t>(2 * c + 1)]);
      }
    }
    screens.push_back(screen);
  }
}

short pair_of(int fg, int bg) { return static_cast<short>(1 + fg * 8 + bg); }

void put(WINDOW* window, int row, int column, wchar_t glyph, int fg, int bg) {
  const wchar_t text[] = {glyph, L'\0'};
  cchar_t cell;
  setcchar(&cell, text, A_NORMAL, pair_of(fg, bg), nullptr);
  mvwadd_wch(window, row, column, &cell);
}

// Rows 0 to 23: the program never writes row 24.
void draw(const Screen& screen) {
  for (int r = 0; r < kRows - 1; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const ScreenCell& cell = screen[at(r, c)];
      put(stdscr, r, c, cell.glyph, cell.fg, cell.bg);
    }
}

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void run_indicator() {
  constexpr double kFrameSeconds = 3 * 65536.0 / 1193182.0;
  constexpr int kBulletCell[] = {5, 4, 3, 2, 1, 0, 1, 2, 3, 4};
  const auto bullet = static_cast<wchar_t>(temperix::kCp437Glyphs[0x07]);
  const auto dot = static_cast<wchar_t>(temperix::kCp437Glyphs[0xF9]);
  const double start = now_seconds();
  for (int frame = 1;; ++frame) {
    const double due = start + frame * kFrameSeconds;
    const double left = due - now_seconds();
    timeout(left > 0 ? static_cast<int>(left * 1000.0 + 0.999) : 0);
    if (getch() != ERR) return;
    for (int i = 0; i < 6; ++i) put(stdscr, 21, 71 + i, i == kBulletCell[frame % 10] ? bullet : dot, 15, 0);
    refresh();
  }
}

void run_scroll(const std::vector<Screen>& screens) {
  WINDOW* text = derwin(stdscr, 17, 65, 1, 2);
  scrollok(text, TRUE);
  idlok(text, TRUE);
  idlok(stdscr, TRUE);
  std::size_t shown = 0;
  for (int key = getch(); key != 'q' && key != ERR; key = getch()) {
    if (key != 'j' || shown + 1 >= screens.size()) continue;
    wscrl(text, 1);
    draw(screens[++shown]);
    refresh();
  }
}

}  // namespace

int main() {
  const char* path = std::getenv("CURSES_SCREEN");
  const char* action = std::getenv("CURSES_ACTION");
  if (path == nullptr || action == nullptr) return 2;
  const std::vector<Screen> screens = read_screens(path);
  if (screens.empty()) return 2;

  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  start_color();
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg) init_pair(pair_of(fg, bg), static_cast<short>(fg), static_cast<short>(bg));
  bkgdset(static_cast<chtype>(COLOR_PAIR(pair_of(7, 0))));
  draw(screens[0]);
  refresh();

  const std::string what = action;
  if (what == "idle") run_indicator();
  else if (what == "scroll") run_scroll(screens);
  else getch();
  endwin();
  return 0;
}
