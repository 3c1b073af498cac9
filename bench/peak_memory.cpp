// The most memory the built program holds: its peak resident size after a
// session on a pseudo-terminal that views a profile's pages.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "terminal_pty_session.h"

namespace {

// A line of /proc/<pid>/status in KiB, -1 when missing.
long status_kib(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

}  // namespace

int main() {
  using namespace std::chrono_literals;
  temperix::PtySession session(TEMPERIX_BINARY, TEMPERIX_DATA_DIR);
  auto showing = [](std::string_view text) {
    return [text](const temperix::VtermScreen& s) { return s.shows(text); };
  };
  if (!session.wait_for(showing("PRESS ANY KEY"), 10s)) return std::puts("no title screen"), 2;
  session.send("x");
  if (!session.wait_for(showing(" MAIN MENU "), 5s)) return std::puts("no main menu"), 2;
  // Profiles for a chosen type, its index, one page scrolled, help on it, back out.
  for (std::string_view keys : {"b", "a", "a", "b", "\x1b[B", "\x1b[B", "\x1b[6~", "\x1bOP", "\x1b", "\x1b", "\x1b", "\x1b"}) {
    session.send(keys);
    session.read_for(150ms);
  }
  session.wait_for(showing(" MAIN MENU "), 5s);
  const long peak = status_kib(session.pid(), "VmHWM:");
  const long resident = status_kib(session.pid(), "VmRSS:");
  const long anonymous = status_kib(session.pid(), "RssAnon:");
  const long mapped_files = status_kib(session.pid(), "RssFile:");
  session.send("\x1b");
  session.wait_for(showing("QUIT"), 5s);
  session.send("Y");
  session.wait_exit(5s);
  if (peak < 0) return std::puts("no VmHWM"), 2;
  std::printf("peak resident memory %.2f MiB (goal: under 6 MiB); now %.2f MiB: %.2f MiB own, %.2f MiB of mapped "
              "files (program and libraries)\n",
              static_cast<double>(peak) / 1024.0, static_cast<double>(resident) / 1024.0,
              static_cast<double>(anonymous) / 1024.0, static_cast<double>(mapped_files) / 1024.0);
  return peak < 6 * 1024 ? 0 : 1;
}
