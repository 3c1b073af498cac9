// The most memory the built program holds: its peak resident size after a
// session on a pseudo-terminal that views a profile's pages. Then what one
// print of the SP profile's six sheets costs where no print spooler runs:
// to a PDF file, beside the same print to a text file as its floor (no
// library at all), each in a session of its own: the peak before and after
// it, what stays resident, the time from the key to the report, the peak
// once the viewing session follows it, and which of the two printing
// libraries are still mapped. TEMPERIX_BENCH_BINARY names another build of
// the program to measure in its place, for a before and after.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run_directory.h"
#include "terminal_pty_session.h"

namespace {

using namespace std::chrono_literals;
using temperix::PtySession;
using temperix::VtermScreen;

constexpr long kPeakGoalKib = 6 * 1024;
// Peak memory after one PDF, against the peak before it.
constexpr double kPdfPeakGoal = 1.5;
constexpr int kPrintRuns = 7;

// A line of /proc/<pid>/status in KiB, -1 when missing.
long status_kib(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

bool maps_hold(pid_t pid, std::string_view library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(library) != std::string::npos) return true;
  return false;
}

template <typename Kib>
double mib(Kib kib) {
  return static_cast<double>(kib) / 1024.0;
}

auto showing(std::string_view text) {
  return [text](const VtermScreen& s) { return s.shows(text); };
}

// From the main menu: profiles for a chosen type, its index, one page
// scrolled, help on it, back out.
bool view_profiles(PtySession& session) {
  for (std::string_view keys :
       {"b", "a", "a", "b", "\x1b[B", "\x1b[B", "\x1b[6~", "\x1bOP", "\x1b", "\x1b", "\x1b", "\x1b"}) {
    session.send(keys);
    session.read_for(150ms);
  }
  return session.wait_for(showing(" MAIN MENU "), 5s);
}

void quit(PtySession& session) {
  session.send("\x1b");
  session.wait_for(showing("QUIT"), 5s);
  session.send("Y");
  session.wait_exit(5s);
}

struct Print {
  long peak_before = 0;  // KiB
  long peak_after = 0;
  long resident_after = 0;
  double ms = 0;
  long peak_viewed = 0;  // once the viewing session followed
  bool spooler_library = false;
  bool pdf_library = false;
};

// One session: the type chooser's SP profile printed, to a PDF file or to
// LPT1.TXT, where CUPS_SERVER names nothing; then the viewing session.
std::optional<Print> print_once(const std::string& binary, bool text_file) {
  temperix::RunDirectory run(TEMPERIX_DATA_DIR);
  if (text_file) run.write_file("LPT1.TXT", {});
  PtySession session(binary, run.path().string(),
                     std::vector<std::string>{"CUPS_SERVER=/nonexistent/socket", "HOME=" + run.path().string()});
  if (!session.wait_for(showing("PRESS ANY KEY"), 10s)) return std::nullopt;
  session.send("x");
  if (!session.wait_for(showing(" MAIN MENU "), 5s)) return std::nullopt;
  for (const auto& [keys, text] : {std::pair{"b", "Press Z to view ANY of the TYPES"}, std::pair{"z", "P: ESFP"},
                                   std::pair{"p", "D: Print SP Profiles"}}) {
    session.send(keys);
    if (!session.wait_for(showing(text), 5s)) return std::nullopt;
  }
  session.read_for(100ms);
  Print print;
  print.peak_before = status_kib(session.pid(), "VmHWM:");
  const auto start = std::chrono::steady_clock::now();
  session.send("d");
  if (!session.wait_for(showing(text_file ? "LPT1.TXT" : "printed/ANONYMOUS-SP-"), 10s)) return std::nullopt;
  print.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  print.peak_after = status_kib(session.pid(), "VmHWM:");
  print.resident_after = status_kib(session.pid(), "VmRSS:");
  print.spooler_library = maps_hold(session.pid(), "/libcups.so");
  print.pdf_library = maps_hold(session.pid(), "/libhpdf");
  session.send(" ");
  if (!session.wait_for(showing("D: Print SP Profiles"), 5s)) return std::nullopt;
  session.send("\x1b");
  if (!session.wait_for(showing(" MAIN MENU "), 5s) || !view_profiles(session)) return std::nullopt;
  print.peak_viewed = status_kib(session.pid(), "VmHWM:");
  quit(session);
  return print;
}

double median(const std::vector<Print>& prints, const std::function<double(const Print&)>& field) {
  std::vector<double> values;
  for (const Print& p : prints) values.push_back(field(p));
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  const char* other_build = std::getenv("TEMPERIX_BENCH_BINARY");
  const std::string binary = other_build != nullptr && *other_build != '\0' ? other_build : TEMPERIX_BINARY;
  std::printf("%s:\n", binary.c_str());

  PtySession session(binary, TEMPERIX_DATA_DIR);
  if (!session.wait_for(showing("PRESS ANY KEY"), 10s)) return std::puts("no title screen"), 2;
  session.send("x");
  if (!session.wait_for(showing(" MAIN MENU "), 5s)) return std::puts("no main menu"), 2;
  view_profiles(session);
  const long peak = status_kib(session.pid(), "VmHWM:");
  const long resident = status_kib(session.pid(), "VmRSS:");
  const long anonymous = status_kib(session.pid(), "RssAnon:");
  const long mapped_files = status_kib(session.pid(), "RssFile:");
  quit(session);
  if (peak < 0) return std::puts("no VmHWM"), 2;
  std::printf("peak resident memory %.2f MiB (goal: under 6 MiB); now %.2f MiB: %.2f MiB own, %.2f MiB of mapped "
              "files (program and libraries)\n",
              mib(peak), mib(resident), mib(anonymous), mib(mapped_files));

  // Text file and PDF in turn, so that a drift of the machine falls on both.
  std::vector<Print> pdfs, texts;
  for (int run = 0; run < kPrintRuns; ++run) {
    const auto pdf = print_once(binary, false);
    const auto text = print_once(binary, true);
    if (!pdf || !text) return std::puts("a print did not finish"), 2;
    pdfs.push_back(*pdf);
    texts.push_back(*text);
  }
  auto kib = [](long Print::*field) { return [field](const Print& p) { return static_cast<double>(p.*field); }; };
  const double before = median(pdfs, kib(&Print::peak_before));
  const double after = median(pdfs, kib(&Print::peak_after));
  std::printf("one print of six sheets where no spooler runs, to a PDF file (to LPT1.TXT: its floor), median of %d:\n",
              kPrintRuns);
  std::printf("  peak resident memory after it %.2f MiB (%.2f), before it %.2f MiB: %.2f times (goal: %.1f at most)\n",
              mib(after), mib(median(texts, kib(&Print::peak_after))), mib(before), after / before, kPdfPeakGoal);
  std::printf("  resident after it %.2f MiB (%.2f)\n", mib(median(pdfs, kib(&Print::resident_after))),
              mib(median(texts, kib(&Print::resident_after))));
  std::printf("  from the key to the report %.1f ms (%.1f)\n", median(pdfs, [](const Print& p) { return p.ms; }),
              median(texts, [](const Print& p) { return p.ms; }));
  std::printf("  peak once the viewing session above follows %.2f MiB (%.2f; the viewing alone %.2f)\n",
              mib(median(pdfs, kib(&Print::peak_viewed))), mib(median(texts, kib(&Print::peak_viewed))), mib(peak));
  auto any = [&pdfs](bool Print::*field) {
    return std::any_of(pdfs.begin(), pdfs.end(), [field](const Print& p) { return p.*field; }) ? "yes" : "no";
  };
  std::printf("  mapped after the PDF: the spooler library %s, the PDF library %s\n", any(&Print::spooler_library),
              any(&Print::pdf_library));
  return peak < kPeakGoalKib && after / before <= kPdfPeakGoal ? 0 : 1;
}
