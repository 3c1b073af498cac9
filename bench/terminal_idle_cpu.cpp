// The built program waiting in its main menu on a pseudo-terminal: its CPU
// time, how often it wakes and the bytes it writes over ten seconds, those
// beside their floor (see screen_floor.h); and the same for a curses program
// that shows the same screen and runs the same idle indicator.
// TEMPERIX_BENCH_BINARY names another build of the program to measure.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "curses_comparison.h"
#include "screen_floor.h"
#include "terminal_pty_session.h"

namespace {

using namespace std::chrono_literals;
using temperix::PtySession;
using temperix::VtermScreen;

constexpr double kSeconds = 10.0;
// One indicator frame every three PC ticks.
constexpr double kFramesPerSecond = 1193182.0 / 65536.0 / 3.0;

// Seconds the process has spent on a CPU.
double cpu_seconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  if (schedstat >> ns) return ns / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  double user = 0, system = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i == 14) user = std::stod(field);
    if (i == 15) system = std::stod(field);
  }
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Times the process gave up the CPU to wait: each such sleep ends in a
// wake-up. (Being put aside for another process, which a busy machine does
// more often, is not counted.)
long wakeups(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return 0;
}

struct Waiting {
  double percent = 0;
  double wakeups_per_second = 0;
  std::size_t bytes = 0;
  std::size_t floor = 0;
  [[nodiscard]] double bytes_per_frame() const { return static_cast<double>(bytes) / (kSeconds * kFramesPerSecond); }
  [[nodiscard]] double floor_per_frame() const { return static_cast<double>(floor) / (kSeconds * kFramesPerSecond); }
};

Waiting measure(PtySession& session) {
  const double cpu_before = cpu_seconds(session.pid());
  const long wakeups_before = wakeups(session.pid());
  const std::size_t bytes_before = session.bytes_received();
  // Each frame's floor, from what the screen showed before it.
  std::size_t floor = 0;
  auto shown = std::make_unique<temperix::bench::Picture>(session.screen());
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(kSeconds * 1000));
  while (std::chrono::steady_clock::now() < end) {
    session.read_for(5ms);
    auto now = std::make_unique<temperix::bench::Picture>(session.screen());
    bool changed = false;
    for (int c = 0; c < 80 && !changed; ++c) changed = !(now->at(21, c) == shown->at(21, c));
    if (!changed) continue;
    floor += temperix::bench::floor_bytes(*shown, *now);
    shown = std::move(now);
  }
  Waiting w;
  w.percent = (cpu_seconds(session.pid()) - cpu_before) / kSeconds * 100.0;
  w.wakeups_per_second = static_cast<double>(wakeups(session.pid()) - wakeups_before) / kSeconds;
  w.bytes = session.bytes_received() - bytes_before;
  w.floor = floor;
  return w;
}

}  // namespace

int main() {
  const char* other_build = std::getenv("TEMPERIX_BENCH_BINARY");
  const std::string binary = other_build != nullptr && *other_build != '\0' ? other_build : TEMPERIX_BINARY;
  PtySession session(binary, TEMPERIX_DATA_DIR);
  auto showing = [](std::string_view text) { return [text](const VtermScreen& s) { return s.shows(text); }; };
  if (!session.wait_for(showing("PRESS ANY KEY"), 10s)) return std::puts("no title screen"), 2;
  session.send("x");
  if (!session.wait_for(showing(" MAIN MENU "), 10s)) return std::puts("no main menu"), 2;
  session.read_for(1s);
  const Waiting program = measure(session);
  const temperix::bench::ScreenFile menu({temperix::bench::cells_shown(session.screen())});

  session.send("\x1b");
  session.wait_for(showing("QUIT"), 5s);
  session.send("Y");
  session.wait_exit(5s);

  std::printf("main menu waiting %.0f s: %.3f%% of one core (goal: under 0.5%%), %.1f wake-ups a second "
              "(floor: %.2f, one a frame)\n",
              kSeconds, program.percent, program.wakeups_per_second, kFramesPerSecond);
  std::printf("bytes written: %zu, %.1f per idle-indicator frame, floor %.1f (goal: at most 20)\n", program.bytes,
              program.bytes_per_frame(), program.floor_per_frame());

  if (const auto curses = temperix::bench::curses_program()) {
    PtySession other(*curses, "/tmp", std::vector<std::string>{"CURSES_SCREEN=" + menu.path(), "CURSES_ACTION=idle"});
    if (!other.wait_for(showing(" MAIN MENU "), 10s)) return std::puts("no curses screen"), 2;
    other.read_for(1s);
    const Waiting compared = measure(other);
    other.send("q");
    other.wait_exit(5s);
    std::printf("curses program, same screen and indicator: %.3f%% of one core, %.1f wake-ups a second, "
                "%zu bytes, %.1f per frame, floor %.1f\n",
                compared.percent, compared.wakeups_per_second, compared.bytes, compared.bytes_per_frame(),
                compared.floor_per_frame());
  } else {
    std::puts(temperix::bench::kNoCurses);
  }
  return program.percent < 0.5 ? 0 : 1;
}
