#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>

#include "platform/posix/posix_files.h"
#include "record_fixtures.h"
#include "records/record_file.h"
#include "scratch_directory.h"

namespace temperix {
namespace {

using testing::numbered_record;

// A valid file: its count, records 1..count in their slots, blank slots after.
::testing::AssertionResult holds_numbered_records(const std::vector<std::uint8_t>& file) {
  if (file.size() != 16000) return ::testing::AssertionFailure() << "size " << file.size();
  const int count = testing::count_of(file);
  if (count > 250) return ::testing::AssertionFailure() << "count " << count;
  for (int s = 1; s <= 253; ++s) {
    const auto expected = s <= count ? testing::record_bytes(numbered_record(s)) : testing::blank_slot_bytes();
    if (testing::slot_of(file, static_cast<std::size_t>(s)) != expected)
      return ::testing::AssertionFailure() << "slot " << s << " of " << count;
  }
  return ::testing::AssertionSuccess();
}

TEST(ConcurrentSaves, TwoCopiesAppendingAHundredEachEndWithTwoHundred) {
  testing::ScratchDirectory dir;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> copies;
  for (int copy = 0; copy < 2; ++copy) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      char go = 0;
      if (::read(start[0], &go, 1) != 1) ::_exit(3);
      PosixFiles files(dir.path().c_str());
      DocumentBuffer buffer;
      RecordFile records(files, buffer);
      for (int k = 0; k < 100; ++k)
        if (records.append_record(numbered_record(1000 * (copy + 1) + k)) != RecordStatus::Ok) ::_exit(2);
      ::_exit(0);
    }
    copies.push_back(pid);
  }
  ::close(start[0]);
  ASSERT_EQ(::write(start[1], "gg", 2), 2);
  ::close(start[1]);
  for (pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const auto file = dir.read("FILE.PRF");
  ASSERT_EQ(testing::count_of(file), 200);
  // Each copy's records all there, once each, in the order it saved them.
  std::array<int, 2> next{0, 0};
  for (std::size_t s = 1; s <= 200; ++s) {
    const auto slot = testing::slot_of(file, s);
    bool matched = false;
    for (int copy = 0; copy < 2 && !matched; ++copy) {
      const int expected = 1000 * (copy + 1) + next[static_cast<std::size_t>(copy)];
      if (slot == testing::record_bytes(numbered_record(expected))) {
        ++next[static_cast<std::size_t>(copy)];
        matched = true;
      }
    }
    EXPECT_TRUE(matched) << "slot " << s;
  }
  EXPECT_EQ(next, (std::array<int, 2>{100, 100}));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock"}));
}

// A copy that saves over and over is killed at a random moment, a few
// hundred times; every time the file is the old one or the new one, and a
// replacement it left behind goes with the next lock.
TEST(ConcurrentSaves, KillingACopyMidSaveLeavesTheOldOrTheNewFile) {
  testing::ScratchDirectory dir;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  int leftovers = 0;
  int progressed = 0;
  int previous_count = -1;
  for (int round = 0; round < 300; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      PosixFiles files(dir.path().c_str());
      DocumentBuffer buffer;
      RecordFile records(files, buffer);
      for (;;) {
        if (records.load_record_file() != RecordStatus::Ok) ::_exit(2);
        const auto next = static_cast<int>(records.record_count()) + 1;
        const RecordStatus status = next > 250 ? records.erase_all_records()
                                               : records.append_record(numbered_record(next));
        if (status != RecordStatus::Ok) ::_exit(3);
      }
    }
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving copy stopped by itself, code " << WEXITSTATUS(status);

    if (!dir.exists("FILE.PRF")) continue;  // killed before its first save
    const auto file = dir.read("FILE.PRF");
    ASSERT_TRUE(holds_numbered_records(file)) << "round " << round;
    if (testing::count_of(file) != previous_count) ++progressed;
    previous_count = testing::count_of(file);
    const auto names = dir.names();
    leftovers += static_cast<int>(std::count(names.begin(), names.end(), "FILE.PRF.new"));
    EXPECT_LE(names.size(), 3u) << "at most the file, its lock and one leftover";
  }
  EXPECT_GT(progressed, 10) << "the copies must have been saving when killed";
  std::cout << "rounds that saved: " << progressed << ", kills that left a replacement: " << leftovers << "\n";

  PosixFiles files(dir.path().c_str());
  DocumentBuffer buffer;
  RecordFile records(files, buffer);
  ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock"}));
}

}  // namespace
}  // namespace temperix
