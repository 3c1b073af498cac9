#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <random>

#include "platform/posix/posix_files.h"
#include "model/record_file.h"
#include "record_fixtures.h"
#include "support/scratch_directory.h"
#include "support/test_users.h"

namespace temperix {
namespace {

using testing::numbered_record;

// A file written whole has blank slots after its records.
bool blank_after_count(const std::vector<std::uint8_t>& file) {
  for (int s = testing::count_of(file) + 1; s <= 253; ++s)
    if (testing::slot_of(file, static_cast<std::size_t>(s)) != testing::blank_slot_bytes()) return false;
  return true;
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

// The n of numbered_record(n), or -1 for any other record.
int number_of(const AssessmentRecord& r) {
  const std::string_view name = field_text(r.first_name);
  if (name.size() < 2 || name[0] != 'R') return -1;
  int n = 0;
  for (std::size_t i = name.size() - 1; i >= 1; --i) n = n * 26 + (name[i] - 'a');
  return r == numbered_record(n) ? n : -1;
}

// The records a load shows, as their numbers.
std::vector<int> loaded_numbers(const std::string& directory) {
  PosixFiles files(directory.c_str());
  DocumentBuffer buffer;
  RecordFile records(files, buffer);
  if (records.load_record_file() != RecordStatus::Ok) return {-1};
  std::vector<int> numbers;
  for (std::uint16_t s = 1; s <= records.record_count(); ++s) numbers.push_back(number_of(records.slot(s)));
  return numbers;
}

// A run of numbers one after another, as the saving copy keeps them: it
// appends the next number and, at 20 records, erases the first. None is
// there twice, nor missing, however the copy was killed.
bool saved_run(const std::vector<int>& numbers) {
  for (std::size_t i = 1; i < numbers.size(); ++i)
    if (numbers[i] != numbers[i - 1] + 1) return false;
  return numbers.empty() || numbers.front() >= 1;
}

// The saving copy: appends the next number, and at 20 records erases the
// first, until it is killed; it ends by itself (2 or 3) only on a failure.
// It writes a byte to `started`, where given, just before its first save.
[[noreturn]] void save_until_killed(const std::string& directory, int started = -1) {
  PosixFiles files(directory.c_str());
  DocumentBuffer buffer;
  RecordFile records(files, buffer);
  if (started >= 0 && ::write(started, "s", 1) != 1) ::_exit(4);
  for (;;) {
    if (records.load_record_file() != RecordStatus::Ok) ::_exit(2);
    const std::uint16_t count = records.record_count();
    const int next = count == 0 ? 1 : number_of(records.slot(count)) + 1;
    const RecordStatus status =
        count >= 20 ? records.erase_record_slot(1) : records.append_record(numbered_record(next));
    if (status != RecordStatus::Ok) ::_exit(3);
  }
}

// A copy that saves over and over is killed at a random moment, a few
// hundred times, with the file replaced and with it written in place; every
// time the file loads whole, with the old records or the new, and a
// replacement it left behind goes with the next lock.
TEST(ConcurrentSaves, KillingACopyMidSaveLeavesTheOldOrTheNewFile) {
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "replaced");
    testing::ScratchDirectory dir;
    if (in_place) {
      dir.write("FILE.PRF", testing::record_file_of(0));
      ASSERT_EQ(::link(dir.at("FILE.PRF").c_str(), dir.at("COPY.PRF").c_str()), 0);
    }
    std::mt19937 random(20240611);
    // The longest delay before a kill follows how long saves take here: it
    // grows a tenth after a kill that came before any save ended, and
    // shrinks a tenth after one that came later, so about half the kills
    // land after a save even on a slow or busy disk.
    const int shortest_window_us = in_place ? 6000 : 3000;
    int window_us = shortest_window_us;
    const auto widen = [&] { window_us = std::min(200'000, window_us * 11 / 10); };
    int leftovers = 0;
    int progressed = 0;
    std::vector<int> previous;
    for (int round = 0; round < 300; ++round) {
      // The delay counts from the child's first save, not from the fork,
      // which alone can take longer than a save under a sanitizer.
      int started[2];
      ASSERT_EQ(::pipe(started), 0);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(started[0]);
        save_until_killed(dir.path(), started[1]);
      }
      ::close(started[1]);
      pollfd ready{started[0], POLLIN, 0};
      char byte = 0;
      const bool began = ::poll(&ready, 1, 10'000) == 1 && ::read(started[0], &byte, 1) == 1;
      ::close(started[0]);
      if (began) ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, window_us)(random)));
      ::kill(pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the saving copy stopped by itself, code " << WEXITSTATUS(status);

      if (!dir.exists("FILE.PRF")) {  // killed before its first save
        widen();
        continue;
      }
      const auto file = dir.read("FILE.PRF");
      ASSERT_EQ(file.size(), 16000u) << "round " << round;
      if (!in_place) {
        ASSERT_TRUE(blank_after_count(file)) << "round " << round;
      }
      for (const std::string& name : dir.names()) leftovers += name.starts_with("FILE.PRF.new.") ? 1 : 0;
      EXPECT_LE(dir.names().size(), 3u) << "at most the file, its lock and one leftover (or its second name)";
      const std::vector<int> now = loaded_numbers(dir.path());
      ASSERT_TRUE(saved_run(now)) << "round " << round << ": " << ::testing::PrintToString(now);
      if (now != previous) {
        ++progressed;
        window_us = std::max(shortest_window_us, window_us * 9 / 10);
      } else {
        widen();
      }
      previous = now;
    }
    EXPECT_GT(progressed, 10) << "the copies must have been saving when killed";
    std::cout << (in_place ? "in place" : "replaced") << ": rounds that saved: " << progressed
              << ", kills that left a replacement: " << leftovers << "\n";

    PosixFiles files(dir.path().c_str());
    const FileHandle lock = files.lock("FILE.PRF");
    files.unlock(lock);
    std::vector<std::string> expected = {"FILE.PRF", "FILE.PRF.lock"};
    if (in_place) expected.insert(expected.begin(), "COPY.PRF");
    EXPECT_EQ(dir.names(), expected);
  }
}

// The group's directory "shared" in `dir`, with this mode, and an empty
// FILE.PRF in it that the first user set up for the group (0660).
void make_shared_directory(testing::ScratchDirectory& dir, const testing::TwoUsers& users, mode_t mode) {
  const std::string shared = dir.at("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chown(shared.c_str(), 0, users.group), 0);
  ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
  dir.write("shared/FILE.PRF", testing::record_file_of(0));
  ASSERT_EQ(::chown(dir.at("shared/FILE.PRF").c_str(), users.first.uid, users.group), 0);
  ASSERT_EQ(::chmod(dir.at("shared/FILE.PRF").c_str(), 0660), 0);
}

// In a sticky shared directory (3775) the record file is the first
// counsellor's, so the second's copy writes it in place. That copy, killed
// again and again while it appends and erases, never leaves a record twice
// or one missing: the first counsellor's next copy puts back what an erase
// cut short, through its own replacement of the file.
TEST(ConcurrentSaves, AnEraseInPlaceKilledInAStickyDirectoryIsPutBackByAnotherUser) {
  const auto users = testing::two_users();
  if (!users) GTEST_SKIP() << "needs root to become two other users";
  testing::ScratchDirectory dir;
  const std::string shared = dir.at("shared");
  ASSERT_NO_FATAL_FAILURE(make_shared_directory(dir, *users, 03775));

  std::mt19937 random(20240612);
  std::uniform_int_distribution<int> delay_us(0, 5000);
  for (int round = 0; round < 60; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(testing::kChildSeconds);
      if (!testing::become(users->second, {users->group}, 022)) ::_exit(testing::kChildSkipped);
      save_until_killed(shared);
    }
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == testing::kChildSkipped) GTEST_SKIP() << "could not become the users";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving copy stopped by itself, code " << WEXITSTATUS(status);

    // Every few rounds the owner's copy takes the lock before the other's next one.
    if (round % 3 != 2) continue;
    TEMPERIX_EXPECT_CHILD(testing::as_user(users->first, {users->group}, 022, [&] {
      const std::vector<int> now = loaded_numbers(shared);
      EXPECT_TRUE(saved_run(now)) << "round " << round << ": " << ::testing::PrintToString(now);
      EXPECT_TRUE(saved_run(loaded_numbers(shared))) << "as it left the file";
    }));
  }
  struct stat st {};
  ASSERT_EQ(::stat(dir.at("shared/FILE.PRF").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, users->group);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(dir.names("shared"), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock"}));
}

// Two counsellors share a directory (2775, their group) and a FILE.PRF the
// first set up (0660); four copies of each save at once, half of them under
// a umask of 077. Every save reported done is in the file, once, in the
// order its copy made them, and nothing else is; the file keeps its group
// and mode, so both can go on.
TEST(ConcurrentSaves, TwoUsersOfAGroupSharedDirectoryLoseNothing) {
  const auto users = testing::two_users();
  if (!users) GTEST_SKIP() << "needs root to become two other users";
  testing::ScratchDirectory dir;
  const std::string shared = dir.at("shared");
  ASSERT_NO_FATAL_FAILURE(make_shared_directory(dir, *users, 02775));

  constexpr int kCopies = 8;
  constexpr int kSaves = 18;
  int start[2];
  int reports[2];
  ASSERT_EQ(::pipe(start), 0);
  ASSERT_EQ(::pipe(reports), 0);
  std::vector<pid_t> copies;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(testing::kChildSeconds);
      ::close(start[1]);
      const testing::TestUser& user = copy < kCopies / 2 ? users->first : users->second;
      if (!testing::become(user, {users->group}, copy % 2 == 0 ? 022 : 077)) ::_exit(testing::kChildSkipped);
      char go = 0;
      if (::read(start[0], &go, 1) != 1) ::_exit(3);
      PosixFiles files(shared.c_str());
      DocumentBuffer buffer;
      RecordFile records(files, buffer);
      for (int k = 0; k < kSaves; ++k) {
        const int number = 1000 * (copy + 1) + k;
        if (records.append_record(numbered_record(number)) != RecordStatus::Ok) continue;
        if (::write(reports[1], &number, sizeof number) != sizeof number) ::_exit(4);
      }
      ::_exit(0);
    }
    copies.push_back(pid);
  }
  ::close(start[0]);
  ::close(reports[1]);
  ASSERT_EQ(::write(start[1], std::string(kCopies, 'g').data(), kCopies), kCopies);
  ::close(start[1]);
  for (pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == testing::kChildSkipped) {
      GTEST_SKIP() << "could not become the users";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<int> reported;
  int number = 0;
  while (::read(reports[0], &number, sizeof number) == sizeof number) reported.push_back(number);
  ::close(reports[0]);
  EXPECT_EQ(reported.size(), static_cast<std::size_t>(kCopies * kSaves)) << "every copy could save";

  const auto file = dir.read("shared/FILE.PRF");
  std::vector<int> stored;
  for (int s = 1; s <= testing::count_of(file); ++s) {
    AssessmentRecord r{};
    std::memcpy(&r, file.data() + 60 * s, sizeof r);
    stored.push_back(number_of(r));
  }
  std::vector<int> sorted_stored = stored;
  std::sort(sorted_stored.begin(), sorted_stored.end());
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(sorted_stored, reported) << "every reported save, once, and nothing else";
  std::array<int, kCopies> last{};
  for (int n : stored) {
    const auto copy = static_cast<std::size_t>(n / 1000 - 1);
    ASSERT_LT(copy, last.size());
    EXPECT_GT(n, last[copy]) << "each copy's saves in its order";
    last[copy] = n;
  }
  struct stat st {};
  ASSERT_EQ(::stat(dir.at("shared/FILE.PRF").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, users->group);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  ASSERT_EQ(::stat(dir.at("shared/FILE.PRF.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u) << "the lock file follows the file, not the umask";
  EXPECT_EQ(dir.names("shared"), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock"}));
}

}  // namespace
}  // namespace temperix
