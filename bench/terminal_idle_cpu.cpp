// The built program waiting in its main menu on a pseudo-terminal: its CPU
// time and the bytes it writes over ten seconds.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "terminal_pty_session.h"

namespace {

using namespace std::chrono_literals;
using temperix::PtySession;
using temperix::VtermScreen;

// Nanoseconds the process has spent on a CPU.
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

long wakeups(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long total = 0;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      total += std::stol(line.substr(line.find(':') + 1));
  }
  return total;
}

}  // namespace

int main() {
  PtySession session(TEMPERIX_BINARY, TEMPERIX_DATA_DIR);
  auto showing = [](std::string_view text) { return [text](const VtermScreen& s) { return s.shows(text); }; };
  if (!session.wait_for(showing("PRESS ANY KEY"), 10s)) return std::puts("no title screen"), 2;
  session.send("x");
  if (!session.wait_for(showing(" MAIN MENU "), 10s)) return std::puts("no main menu"), 2;
  session.read_for(1s);

  constexpr double kSeconds = 10.0;
  const double cpu_before = cpu_seconds(session.pid());
  const long wakeups_before = wakeups(session.pid());
  const std::size_t bytes_before = session.bytes_received();
  session.read_for(std::chrono::milliseconds(static_cast<int>(kSeconds * 1000)));
  const double cpu = cpu_seconds(session.pid()) - cpu_before;
  const long woken = wakeups(session.pid()) - wakeups_before;
  const std::size_t bytes = session.bytes_received() - bytes_before;

  session.send("\x1b");
  session.wait_for(showing("QUIT"), 5s);
  session.send("Y");
  session.wait_exit(5s);

  const double frames = kSeconds * (1193182.0 / 65536.0) / 3.0;
  const double percent = cpu / kSeconds * 100.0;
  std::printf("main menu waiting %.0f s: %.3f%% of one core (goal: under 0.5%%), %.1f wake-ups a second\n",
              kSeconds, percent, static_cast<double>(woken) / kSeconds);
  std::printf("bytes written: %zu, %.1f per idle-indicator frame (goal: at most 20)\n", bytes,
              static_cast<double>(bytes) / frames);
  return percent < 0.5 ? 0 : 1;
}
