// From starting the built program on a pseudo-terminal to its title screen
// asking for a key, the frame's unrolling included; and the bytes it takes to
// draw that first screen on each kind of terminal, beside its floor and what
// a curses program sends for the same screen. TEMPERIX_BENCH_BINARY names
// another build of the program to measure in its place.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "curses_comparison.h"
#include "screen_floor.h"
#include "terminal_pty_session.h"

namespace {

using namespace std::chrono_literals;

// From the title screen through the main menu to the quit question's yes.
void quit_from_title(temperix::PtySession& session) {
  session.send("x");
  session.wait_for([](const temperix::VtermScreen& s) { return s.shows(" MAIN MENU "); }, 5s);
  session.send("\x1b");
  session.wait_for([](const temperix::VtermScreen& s) { return s.shows("QUIT"); }, 5s);
  session.send("Y");
  session.wait_exit(5s);
}

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  // Another build of the program in its place, for a before and after.
  const char* other_build = std::getenv("TEMPERIX_BENCH_BINARY");
  const std::string binary = other_build != nullptr && *other_build != '\0' ? other_build : TEMPERIX_BINARY;
  constexpr int kRuns = 7;
  std::vector<double> seconds;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    temperix::PtySession session(binary, TEMPERIX_DATA_DIR);
    // The title asks for a key once the frame is whole, its last corner drawn.
    auto title_ready = [](const temperix::VtermScreen& s) {
      return s.shows("PRESS ANY KEY") && s.at(23, 0).glyph == U'\u2514' && s.at(0, 79).glyph == U'\u2557';
    };
    if (!session.wait_for(title_ready, 10s))
      return std::puts("no title screen"), 2;
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    quit_from_title(session);
  }
  // The first screen on each kind of terminal, beside its floor: the title
  // screen written once onto the cleared window, without the unrolling (for
  // UTF-8 terminals: the floor counts glyphs as UTF-8).
  const struct {
    const char* name;
    std::vector<std::string> environment;
    bool background_erase;
  } terminals[] = {
      {"UTF-8, 256 colours (the PC's palette)", {"LC_ALL=C.UTF-8"}, true},
      {"UTF-8, any colour (the PC's palette)", {"LC_ALL=C.UTF-8", "COLORTERM=truecolor"}, true},
      {"UTF-8, 256 colours, the terminal's palette", {"LC_ALL=C.UTF-8", "TEMPERIX_COLOURS=terminal"}, true},
      {"UTF-8, 8 colours", {"LC_ALL=C.UTF-8", "TERM=xterm"}, true},
      {"UTF-8, no background erase (GNU screen)", {"LC_ALL=C.UTF-8", "TERM=screen"}, false},
      {"7-bit", {"LC_ALL=C"}, true},
  };
  std::unique_ptr<temperix::bench::ScreenFile> title;
  std::printf("the first screen, title and unrolling frame (%s):\n", binary.c_str());
  for (const auto& t : terminals) {
    temperix::PtySession session(binary, TEMPERIX_DATA_DIR, t.environment);
    const bool seven_bit = t.environment.front() == "LC_ALL=C";
    const char32_t corner = seven_bit ? U'\u2510' : U'\u2557';
    auto title_ready = [corner](const temperix::VtermScreen& s) {
      return s.shows("PRESS ANY KEY") && s.at(23, 0).glyph == U'\u2514' && s.at(0, 79).glyph == corner;
    };
    if (!session.wait_for(title_ready, 10s)) return std::puts("no title screen"), 2;
    session.read_for(300ms);  // until the idle indicator's first frame
    const temperix::bench::Picture shown(session.screen());
    temperix::bench::Picture cleared(shown.rows(), shown.columns());
    for (int r = 0; r < shown.rows(); ++r)
      for (int c = 0; c < shown.columns(); ++c) cleared.at(r, c).bg = t.background_erase ? shown.at(0, 1).bg : -1;
    const std::size_t clear = shown.at(0, 1).bg >= 16 ? 17 : 12;  // "\e[0;48;5;16m\e[2J" or "\e[0;40m\e[2J"
    if (seven_bit)
      std::printf("  %-46s %5zu bytes\n", t.name, session.bytes_received());
    else
      std::printf("  %-46s %5zu bytes, floor %zu\n", t.name, session.bytes_received(),
                  clear + temperix::bench::floor_bytes(cleared, shown));
    if (title == nullptr)
      title = std::make_unique<temperix::bench::ScreenFile>(
          std::vector<temperix::bench::CellSource>{temperix::bench::cells_shown(session.screen())});
    quit_from_title(session);
  }
  if (const auto curses = temperix::bench::curses_program()) {
    temperix::PtySession other(*curses, "/tmp",
                               std::vector<std::string>{"CURSES_SCREEN=" + title->path(), "CURSES_ACTION=title"});
    if (!other.wait_for([](const temperix::VtermScreen& s) { return s.shows("PRESS ANY KEY"); }, 10s))
      return std::puts("no curses screen"), 2;
    other.read_for(300ms);
    std::printf("  %-46s %5zu bytes\n", "curses program, the same title screen, UTF-8", other.bytes_received());
    other.send("q");
    other.wait_exit(5s);
  } else {
    std::puts(temperix::bench::kNoCurses);
  }

  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[kRuns / 2];
  std::printf("start-up to the title screen over %d runs: median %.3f s, fastest %.3f s, slowest %.3f s (goal: under 0.3 s)\n",
              kRuns, median, seconds.front(), seconds.back());
  return median < 0.3 ? 0 : 1;
}
