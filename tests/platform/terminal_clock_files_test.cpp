#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/terminal/pc_clock.h"
#include "platform/posix/posix_files.h"

namespace temperix {
namespace {

constexpr Nanoseconds kSecond = 1'000'000'000;

TEST(PcClock, TicksAtThePcTimerRate) {
  struct Case {
    Nanoseconds at;
    std::uint64_t ticks;
  };
  const Case table[] = {
      {0, 0},
      {54'925'000, 0},            // a tick is 54.9254 ms
      {54'926'000, 1},
      {kSecond, 18},
      {3600 * kSecond, 65543},    // past 16 bits within the hour
      {86400 * kSecond, 1573042},
  };
  for (const Case& c : table) EXPECT_EQ(pc_ticks(c.at), c.ticks) << c.at;
}

TEST(PcClock, TickStartIsWhereTheCountChanges) {
  for (std::uint64_t tick : {1ULL, 17ULL, 65536ULL, 1573039ULL, 40000000ULL}) {
    EXPECT_EQ(pc_ticks(pc_tick_start(tick)), tick);
    EXPECT_EQ(pc_ticks(pc_tick_start(tick) - 1), tick - 1);
  }
}

TEST(PcClock, TimeOfDayMovesInTickSteps) {
  struct Case {
    Nanoseconds since_midnight;
    TimeOfDay shown;
  };
  const Case table[] = {
      {0, {0, 0, 0, 0}},
      {9 * 3600 * kSecond, {8, 59, 59, 99}},  // 09:00 falls inside a tick
      {9 * 3600 * kSecond + 60'000'000, {9, 0, 0, 5}},
      {kSecond + 30'000'000, {0, 0, 0, 98}},
      {kSecond + 60'000'000, {0, 0, 1, 4}},
      {(23 * 3600 + 59 * 60 + 59) * kSecond + 990'000'000, {23, 59, 59, 96}},
  };
  for (const Case& c : table) {
    const TimeOfDay t = pc_time_of_day(c.since_midnight);
    EXPECT_EQ(t.hours, c.shown.hours) << c.since_midnight;
    EXPECT_EQ(t.minutes, c.shown.minutes) << c.since_midnight;
    EXPECT_EQ(t.seconds, c.shown.seconds) << c.since_midnight;
    EXPECT_EQ(t.hundredths, c.shown.hundredths) << c.since_midnight;
  }
}

TEST(PosixFiles, ReadsPlainNamesInTheWorkingDirectory) {
  const std::string name = "posix_files_test.tmp";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("0123456789", f);
  std::fclose(f);

  PosixFiles files;
  const FileHandle h = files.open_read(name);
  ASSERT_NE(h, kNoFile);
  std::array<std::uint8_t, 4> into{};
  EXPECT_TRUE(files.seek(h, 7));
  EXPECT_EQ(files.read(h, into), 3);  // a short read at the end
  EXPECT_EQ(into[0], '7');
  EXPECT_EQ(files.read(h, into), 0);
  files.close(h);
  std::remove(name.c_str());

  for (const char* refused : {"", "/etc/hostname", "../x", "sub/file", ".", "..", "NO_SUCH.PRF"})
    EXPECT_EQ(files.open_read(refused), kNoFile) << refused;
  EXPECT_EQ(files.read(kNoFile, into), -1);
}

}  // namespace
}  // namespace temperix
