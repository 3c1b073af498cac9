// From starting the built program on a pseudo-terminal to its title screen
// asking for a key, the frame's unrolling included; and the bytes it takes to
// draw that first screen on a UTF-8 terminal and on a 7-bit one, beside what
// a curses program sends for the same screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "curses_comparison.h"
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
  constexpr int kRuns = 7;
  std::vector<double> seconds;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    temperix::PtySession session(TEMPERIX_BINARY, TEMPERIX_DATA_DIR);
    // The title asks for a key once the frame is whole, its last corner drawn.
    auto title_ready = [](const temperix::VtermScreen& s) {
      return s.shows("PRESS ANY KEY") && s.at(23, 0).glyph == U'\u2514' && s.at(0, 79).glyph == U'\u2557';
    };
    if (!session.wait_for(title_ready, 10s))
      return std::puts("no title screen"), 2;
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    quit_from_title(session);
  }
  std::size_t first_screen[2] = {};
  std::unique_ptr<temperix::bench::ScreenFile> title;
  for (int seven_bit = 0; seven_bit < 2; ++seven_bit) {
    temperix::PtySession session(TEMPERIX_BINARY, TEMPERIX_DATA_DIR,
                                 std::vector<std::string>{seven_bit != 0 ? "LC_ALL=C" : "LC_ALL=C.UTF-8"});
    const char32_t corner = seven_bit != 0 ? U'\u2510' : U'\u2557';
    auto title_ready = [corner](const temperix::VtermScreen& s) {
      return s.shows("PRESS ANY KEY") && s.at(23, 0).glyph == U'\u2514' && s.at(0, 79).glyph == corner;
    };
    if (!session.wait_for(title_ready, 10s)) return std::puts("no title screen"), 2;
    session.read_for(300ms);  // until the idle indicator's first frame
    first_screen[seven_bit] = session.bytes_received();
    if (seven_bit == 0)
      title = std::make_unique<temperix::bench::ScreenFile>(
          std::vector<temperix::bench::CellSource>{temperix::bench::cells_shown(session.screen())});
    quit_from_title(session);
  }
  std::printf("the first screen, title and unrolling frame: %zu bytes on a UTF-8 terminal, %zu on a 7-bit one\n",
              first_screen[0], first_screen[1]);
  if (const auto curses = temperix::bench::curses_program()) {
    temperix::PtySession other(*curses, "/tmp",
                               std::vector<std::string>{"CURSES_SCREEN=" + title->path(), "CURSES_ACTION=title"});
    if (!other.wait_for([](const temperix::VtermScreen& s) { return s.shows("PRESS ANY KEY"); }, 10s))
      return std::puts("no curses screen"), 2;
    other.read_for(300ms);
    std::printf("curses program, same title screen on a UTF-8 terminal: %zu bytes\n", other.bytes_received());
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
