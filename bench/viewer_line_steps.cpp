// The document viewer moved down a line at a time through the INTJ profile's
// overview, as a person reads it: the built program on a pseudo-terminal,
// the bytes of each of 19 steps beside their floor (see screen_floor.h) and
// beside a curses program making the same steps from the same screens; on a
// terminal with left and right margins and on one without. Each figure is
// the median of a few runs. TEMPERIX_BENCH_BINARY names another build of the
// program to measure in its place, for a before and after.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "curses_comparison.h"
#include "platform/terminal/palette.h"
#include "run_directory.h"
#include "screen_floor.h"
#include "terminal_pty_session.h"

namespace {

using namespace std::chrono_literals;
using temperix::PtySession;
using temperix::VtermScreen;
using temperix::bench::LineScroll;
using temperix::bench::Picture;

constexpr int kSteps = 19;
constexpr int kRuns = 5;
// A line scroll within margins is to cost no more than this over its floor;
// without them no more than before margins came (354 bytes).
constexpr double kMarginsGoal = 1.2;
constexpr double kNoMarginsGoal = 354;
constexpr LineScroll kTextWindow{1, 17, 2, 66, true};

auto showing(std::string_view text) {
  return [text](const VtermScreen& s) { return s.shows(text); };
}

struct Steps {
  std::vector<std::size_t> bytes;  // each step's
  std::vector<std::size_t> floors;
  std::vector<temperix::bench::CellSource> screens;  // the first, then after each step
  std::vector<std::unique_ptr<Picture>> pictures;
};

double mean(const std::vector<std::size_t>& values) {
  return values.empty() ? 0.0 : static_cast<double>(std::accumulate(values.begin(), values.end(), std::size_t{0})) /
                                     static_cast<double>(values.size());
}

// Waits until the program has sent all it is going to, for a while.
void settle(PtySession& session) { session.read_for(60ms); }

std::optional<Steps> read_the_overview(const std::string& binary, bool margins) {
  temperix::RunDirectory run(TEMPERIX_DATA_DIR);
  run.write_file("FILE.PRF", temperix::record_file_image({temperix::StoredRecord{
                                 "John", "Smith", "41", "M", "INTJ", "INTJ", "INTJ", 1, {2, 8, 5, 15, 14, 6, 4, 16}}}));
  PtySession session(binary, run.path().string(), std::vector<std::string>{"CUPS_SERVER=/nonexistent/socket"});
  session.answer_questions(margins);
  if (!session.wait_for(showing("PRESS ANY KEY"), 10s)) return std::nullopt;
  session.send("x");
  if (!session.wait_for(showing("C: Records"), 10s)) return std::nullopt;
  session.send("b");
  if (!session.wait_for(showing("Page  01"), 10s)) return std::nullopt;
  session.send("a");
  if (!session.wait_for(showing("A: View INTJ Profiles"), 10s)) return std::nullopt;
  session.send("a");
  if (!session.wait_for(showing("Overview"), 10s)) return std::nullopt;
  session.send("a");
  if (!session.wait_for([](const VtermScreen& s) { return s.text(22, 2, 15) == "INTJ - Overview"; }, 10s))
    return std::nullopt;
  // Past the wait for the margin answer, so that no step is made before it.
  session.read_for(700ms);

  Steps steps;
  steps.pictures.push_back(std::make_unique<Picture>(session.screen()));
  for (int step = 0; step < kSteps; ++step) {
    const std::string second = session.screen().text(2, 2, 65);
    const std::size_t before = session.bytes_received();
    session.send("\x1b[B");
    if (!session.wait_for([&](const VtermScreen& s) { return s.text(1, 2, 65) == second; }, 5s)) return std::nullopt;
    settle(session);
    steps.bytes.push_back(session.bytes_received() - before);
    steps.pictures.push_back(std::make_unique<Picture>(session.screen()));
    const Picture& was = *steps.pictures[steps.pictures.size() - 2];
    LineScroll scroll = kTextWindow;
    scroll.margins = margins;
    steps.floors.push_back(temperix::bench::floor_bytes(was, *steps.pictures.back(), scroll));
  }
  return steps;
}

temperix::bench::CellSource cells_of(const Picture& picture) {
  return [&picture](int row, int column) {
    const temperix::bench::PictureCell& c = picture.at(row, column);
    // The 16 colours the curses program can name; the PC palette's entries
    // as the colours they stand for.
    auto ansi = [](int index) {
      for (std::size_t n = 0; n < temperix::kPcIndexed.size() && index >= 16; ++n)
        if (temperix::kPcIndexed[n] == index) return static_cast<int>(n);
      return index >= 0 && index < 16 ? index : 0;
    };
    return temperix::bench::ScreenFileCell{c.glyph, c.fg < 0 ? 7 : ansi(c.fg), c.bg < 0 ? 0 : ansi(c.bg) & 7};
  };
}

// The curses program's bytes for the same steps between the same screens.
std::optional<double> curses_steps(const std::string& program, const Steps& steps) {
  std::vector<temperix::bench::CellSource> sources;
  for (const auto& p : steps.pictures) sources.push_back(cells_of(*p));
  const temperix::bench::ScreenFile file(sources);
  PtySession session(program, "/tmp",
                     std::vector<std::string>{"CURSES_SCREEN=" + file.path(), "CURSES_ACTION=scroll"});
  if (!session.wait_for(showing("Overview"), 10s)) return std::nullopt;
  settle(session);
  std::vector<std::size_t> bytes;
  for (int step = 1; step <= kSteps; ++step) {
    const Picture& next = *steps.pictures[static_cast<std::size_t>(step)];
    std::string bottom;
    for (int c = 2; c <= 66; ++c) temperix::append_utf8(bottom, next.at(17, c).glyph);
    const std::size_t before = session.bytes_received();
    session.send("j");
    session.wait_for([&](const VtermScreen& s) { return s.text(17, 2, 65) == bottom; }, 5s);
    settle(session);
    bytes.push_back(session.bytes_received() - before);
  }
  session.send("q");
  session.wait_exit(5s);
  return mean(bytes);
}

struct Figure {
  double median = 0;
  std::size_t fewest = 0;
  std::size_t most = 0;
  double floor = 0;
};

std::optional<Figure> measure(const std::string& binary, bool margins, std::optional<Steps>* kept) {
  std::vector<double> means;
  Figure f{0, static_cast<std::size_t>(-1), 0, 0};
  for (int run = 0; run < kRuns; ++run) {
    std::optional<Steps> steps = read_the_overview(binary, margins);
    if (!steps) return std::nullopt;
    means.push_back(mean(steps->bytes));
    f.fewest = std::min(f.fewest, *std::min_element(steps->bytes.begin(), steps->bytes.end()));
    f.most = std::max(f.most, *std::max_element(steps->bytes.begin(), steps->bytes.end()));
    f.floor = mean(steps->floors);
    if (run == 0 && kept != nullptr) *kept = std::move(steps);
  }
  std::sort(means.begin(), means.end());
  f.median = means[means.size() / 2];
  return f;
}

}  // namespace

int main() {
  const char* other = std::getenv("TEMPERIX_BENCH_BINARY");
  const std::string binary = other != nullptr && *other != '\0' ? other : TEMPERIX_BINARY;
  std::optional<Steps> shown;
  const auto with = measure(binary, true, &shown);
  const auto without = measure(binary, false, nullptr);
  if (!with || !without) return std::puts("the viewer did not step through the INTJ overview"), 2;
  std::printf("%s\n", binary.c_str());
  std::printf("INTJ overview, %d line steps down, median of %d runs:\n", kSteps, kRuns);
  std::printf("  with left and right margins: %.1f bytes a step (%zu-%zu), floor %.1f, %.2f times the floor "
              "(goal: at most %.1f)\n",
              with->median, with->fewest, with->most, with->floor, with->median / with->floor, kMarginsGoal);
  std::printf("  without them: %.1f bytes a step (%zu-%zu), floor %.1f (goal: at most %.0f)\n", without->median,
              without->fewest, without->most, without->floor, kNoMarginsGoal);
  if (const auto curses = temperix::bench::curses_program()) {
    if (const auto bytes = curses_steps(*curses, *shown))
      std::printf("  curses program, the same steps between the same screens: %.1f bytes a step\n", *bytes);
  } else {
    std::puts(temperix::bench::kNoCurses);
  }
  const bool within = with->median <= kMarginsGoal * with->floor && without->median <= kNoMarginsGoal;
  return within ? 0 : 1;
}
