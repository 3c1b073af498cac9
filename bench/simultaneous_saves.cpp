// Nine copies of the program saving into one record file at the same
// moment, as a class finishing together does, against nine saving one after
// another. Each copy saves as the program's save step does (a load, then an
// append) and waits for the lock with the program's own box, on a screen
// nobody sees and with the terminal's clock: its ticks are the PC's, the
// same for every copy, and its keyboard sleeps to the next tick. A save's
// time runs from the moment all are let go to the moment it is done.
//
//   simultaneous_saves [ROUNDS] [DIRECTORY]   (15 rounds, under /tmp)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "model/record_file.h"
#include "model/record_fixtures.h"
#include "platform/cell_buffer.h"
#include "platform/posix/posix_files.h"
#include "platform/terminal/pc_clock.h"
#include "records/lock_wait_box.h"

namespace {

constexpr int kCopies = 9;

long long now_ns() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Everything of a platform but the files: a screen in memory, no keys, and
// the PC's clock, whose ticks every copy shares.
class QuietPlatform final : public temperix::Screen,
                            public temperix::Keyboard,
                            public temperix::Clock,
                            public temperix::Speaker,
                            public temperix::Printer {
 public:
  temperix::Platform platform(temperix::Files& files) { return {*this, *this, *this, *this, files, *this}; }

  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) override { cells_.put(row, column, ch, attr); }
  void put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) override {
    for (int i = 0; i < count; ++i) cells_.put(row, column + i, ch, attr);
  }
  void put_char(int row, int column, std::uint8_t ch) override { cells_.put_char(row, column, ch); }
  [[nodiscard]] temperix::Cell read(int row, int column) const override { return cells_.read(row, column); }
  void scroll_up(temperix::Rect area, std::uint8_t fill) override { cells_.scroll_up(area, fill); }
  void scroll_down(temperix::Rect area, std::uint8_t fill) override { cells_.scroll_down(area, fill); }
  void blank(temperix::Rect area, std::uint8_t fill) override { cells_.blank(area, fill); }
  void hide_cursor() override {}
  void reset() override {}

  [[nodiscard]] bool key_waiting() override { return false; }
  temperix::Key read_key() override { return {}; }
  void idle() override { idle_until(static_cast<std::uint16_t>(ticks() + 1)); }
  void idle_until(std::uint16_t tick) override {
    const std::uint64_t now = temperix::pc_ticks(now_ns());
    const auto ahead = static_cast<std::uint16_t>(tick - static_cast<std::uint16_t>(now));
    if (ahead == 0 || ahead > 0x8000) return;
    const temperix::Nanoseconds wake = temperix::pc_tick_start(now + ahead);
    const timespec at{static_cast<time_t>(wake / 1'000'000'000), static_cast<long>(wake % 1'000'000'000)};
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
  }

  [[nodiscard]] std::uint16_t ticks() override { return static_cast<std::uint16_t>(temperix::pc_ticks(now_ns())); }
  [[nodiscard]] temperix::TimeOfDay time_of_day() override { return {}; }
  void hold_time_of_day() override {}
  void release_time_of_day() override {}
  [[nodiscard]] temperix::CalendarDate date() override { return {}; }
  void play(temperix::Tone) override {}

  temperix::PrintTarget begin_job(std::uint16_t, const temperix::JobTitle&) override { return {}; }
  std::uint8_t send(std::uint16_t, std::uint8_t) override { return temperix::printer_status::IoError; }
  std::uint8_t status(std::uint16_t) override { return temperix::printer_status::IoError; }
  void end_sheet(std::uint16_t) override {}
  std::uint8_t end_job(std::uint16_t) override { return temperix::printer_status::IoError; }
  void abandon_job(std::uint16_t) override {}
  [[nodiscard]] temperix::PrintTarget target() const override { return {}; }

 private:
  temperix::CellBuffer cells_;
};

struct Copy {
  pid_t pid = -1;
  int go = -1;     // the parent writes the moment it lets the copy go
  int done = -1;   // the copy writes how long its save took, or -1
};

// A copy ready to save the record numbered `number`, waiting to be let go.
Copy start_copy(const std::string& directory, int number) {
  int go[2];
  int done[2];
  if (::pipe(go) != 0 || ::pipe(done) != 0) std::exit(2);
  Copy copy;
  copy.pid = ::fork();
  if (copy.pid == 0) {
    ::close(go[1]);
    ::close(done[0]);
    temperix::PosixFiles files(directory.c_str());
    QuietPlatform quiet;
    temperix::Console console(quiet.platform(files));
    temperix::LockWaitBox wait(console);
    temperix::DocumentBuffer buffer;
    temperix::RecordFile records(files, buffer);
    records.set_lock_wait(&wait);
    long long released = 0;
    if (::read(go[0], &released, sizeof released) != sizeof released) ::_exit(2);
    const bool saved = records.load_record_file() == temperix::RecordStatus::Ok &&
                       records.append_record(temperix::testing::numbered_record(number)) == temperix::RecordStatus::Ok;
    const long long took = saved ? now_ns() - released : -1;
    ::_exit(::write(done[1], &took, sizeof took) == sizeof took ? 0 : 3);
  }
  ::close(go[0]);
  ::close(done[1]);
  copy.go = go[1];
  copy.done = done[0];
  return copy;
}

long long finish(Copy& copy) {
  long long took = -1;
  if (::read(copy.done, &took, sizeof took) != sizeof took) took = -1;
  ::waitpid(copy.pid, nullptr, 0);
  ::close(copy.go);
  ::close(copy.done);
  return took;
}

void let_go(const Copy& copy, long long at) {
  if (::write(copy.go, &at, sizeof at) != sizeof at) std::exit(2);
}

void empty_file(const std::string& directory) {
  std::ofstream out(directory + "/FILE.PRF", std::ios::binary | std::ios::trunc);
  const auto bytes = temperix::testing::record_file_with({});
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double ms(long long ns) { return static_cast<double>(ns) / 1e6; }

long long median(std::vector<long long> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Round {
  long long median = 0;
  long long slowest = 0;
  long long total = 0;  // of the nine one after another
  int failed = 0;
};

Round at_once(const std::string& directory) {
  empty_file(directory);
  std::vector<Copy> copies;
  for (int i = 0; i < kCopies; ++i) copies.push_back(start_copy(directory, i + 1));
  ::usleep(20'000);  // every copy set up and reading
  const long long at = now_ns();
  for (const Copy& c : copies) let_go(c, at);
  std::vector<long long> times;
  Round r;
  for (Copy& c : copies) {
    const long long took = finish(c);
    if (took < 0) ++r.failed;
    else times.push_back(took);
  }
  if (times.empty()) return r;
  r.median = median(times);
  r.slowest = *std::max_element(times.begin(), times.end());
  return r;
}

Round one_after_another(const std::string& directory) {
  empty_file(directory);
  std::vector<long long> times;
  Round r;
  for (int i = 0; i < kCopies; ++i) {
    Copy c = start_copy(directory, i + 1);
    ::usleep(5'000);
    let_go(c, now_ns());
    const long long took = finish(c);
    if (took < 0) ++r.failed;
    else times.push_back(took);
  }
  if (times.empty()) return r;
  r.median = median(times);
  r.slowest = *std::max_element(times.begin(), times.end());
  for (const long long t : times) r.total += t;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string directory = argc > 2 ? argv[2] : "/tmp/temperix-simultaneous-saves";
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);

  std::vector<long long> serial_total, serial_median, serial_slowest, once_median, once_slowest;
  int failed = 0;
  // Interleaved, so a busy moment of the machine falls on both.
  for (int round = 0; round < rounds; ++round) {
    const Round serial = one_after_another(directory);
    const Round together = at_once(directory);
    failed += serial.failed + together.failed;
    serial_total.push_back(serial.total);
    serial_median.push_back(serial.median);
    serial_slowest.push_back(serial.slowest);
    once_median.push_back(together.median);
    once_slowest.push_back(together.slowest);
  }
  std::filesystem::remove_all(directory);

  const long long serial = median(serial_total);
  const long long slowest = median(once_slowest);
  std::printf("%d copies saving into one record file, %d rounds (medians of the rounds):\n", kCopies, rounds);
  std::printf("  one after another: %6.1f ms in all; a save %5.1f ms at the median, %5.1f ms at the slowest\n",
              ms(serial), ms(median(serial_median)), ms(median(serial_slowest)));
  std::printf("  at the same moment: a save done %5.1f ms after the start at the median, %5.1f ms at the slowest\n",
              ms(median(once_median)), ms(slowest));
  std::printf("  the slowest at once against the nine in turn: %.2f times (goal: 2 or less); saves that failed: %d\n",
              static_cast<double>(slowest) / static_cast<double>(serial), failed);
  return failed == 0 ? 0 : 1;
}
