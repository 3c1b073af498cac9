#include "cli/collect.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hand_in_fixtures.h"
#include "model/record_fixtures.h"
#include "platform/posix/hand_in_box.h"
#include "platform/posix/posix_files.h"
#include "support/scratch_directory.h"
#include "support/test_users.h"

namespace temperix {
namespace {

using testing::hand_in_file;
using testing::hand_in_name;
using testing::pupil_record;
using testing::put_file;

// A counsellor's data directory with a record file of its own, and a box.
struct Counsellor {
  testing::ScratchDirectory dir;
  std::string box = dir / "box";
  std::string data = dir / "data";

  explicit Counsellor(const std::vector<int>& stored = {}) {
    EXPECT_EQ(hand_in_box::make_or_check(box.c_str()).problem, hand_in_box::Problem::None);
    std::filesystem::create_directory(data);
    std::vector<std::uint8_t> file(16000, 0);
    std::memset(file.data() + 2, ' ', 58);
    for (std::size_t s = 1; s <= 253; ++s) {
      const AssessmentRecord r = s <= stored.size() ? pupil_record(stored[s - 1]) : blank_slot();
      std::memcpy(file.data() + 60 * s, &r, 60);
    }
    file[0] = static_cast<std::uint8_t>(stored.size());
    file[1] = static_cast<std::uint8_t>(stored.size() >> 8);
    put_file(data + "/FILE.PRF", std::string(file.begin(), file.end()));
  }
  void hand_in(const std::string& name, std::string_view bytes) const { put_file(box + "/" + name, bytes); }

  Collected collect() const {
    hand_in_box::Check check;
    const int fd = hand_in_box::open_for_owner(box.c_str(), check);
    EXPECT_GE(fd, 0) << hand_in_box::problem_text(check);
    PosixFiles files(data.c_str());
    DocumentBuffer buffer;
    RecordFile records(files, buffer);
    Collected done = collect_hand_ins(fd, records);
    ::close(fd);
    return done;
  }
  // The pupils whose records the record file holds, in slot order; -1 for any other.
  [[nodiscard]] std::vector<int> stored() const {
    PosixFiles files(data.c_str());
    DocumentBuffer buffer;
    RecordFile records(files, buffer);
    EXPECT_EQ(records.load_record_file(), RecordStatus::Ok);
    std::vector<int> pupils;
    for (std::uint16_t s = 1; s <= records.record_count(); ++s) {
      int found = -1;
      for (int n = 0; n < 400 && found < 0; ++n)
        if (records.slot(s) == pupil_record(n)) found = n;
      pupils.push_back(found);
    }
    return pupils;
  }
  [[nodiscard]] std::vector<std::string> left() const { return dir.names("box"); }
};

bool says(const Collected& done, const std::string& text) {
  return std::any_of(done.lines.begin(), done.lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Good files are taken once, in the order they were taken; every other file
// stays and is named with why.
TEST(Collect, TakesTheGoodOnesOnceInOrderAndNamesTheRest) {
  Counsellor c({1, 2});
  c.hand_in(hand_in_name(10), hand_in_file(pupil_record(10), 2000));
  c.hand_in(hand_in_name(11), hand_in_file(pupil_record(11), 1000));
  c.hand_in(hand_in_name(12), hand_in_file(pupil_record(12), 1500));
  c.hand_in(hand_in_name(2), hand_in_file(pupil_record(2), 500));  // a repeat of a stored record
  AssessmentRecord damaged = pupil_record(13);
  damaged.sex[0] = 'X';
  c.hand_in(hand_in_name(13), hand_in_file(damaged, 1200));
  c.hand_in(hand_in_name(14), hand_in_file(pupil_record(14), 1200) + std::string(600, ' '));  // oversized
  c.hand_in(hand_in_name(15), hand_in_file(pupil_record(15), 1200, "nobody"));  // another's login
  put_file(c.dir / "elsewhere", hand_in_file(pupil_record(16), 1200));
  ASSERT_EQ(::symlink((c.dir / "elsewhere").c_str(), (c.box + "/" + hand_in_name(16)).c_str()), 0);
  ASSERT_EQ(::mkfifo((c.box + "/" + hand_in_name(17)).c_str(), 0600), 0);
  c.hand_in(".hand-in.Abcdefgh", "TEMPERIX");
  c.hand_in("notes.txt", "hello");

  const Collected done = c.collect();
  EXPECT_EQ(done.status, RecordStatus::Ok);
  EXPECT_EQ(c.stored(), (std::vector<int>{1, 2, 11, 12, 10}));
  EXPECT_EQ(done.taken, 3);
  EXPECT_EQ(done.repeats, 1);
  EXPECT_EQ(done.left, 7);
  EXPECT_EQ(done.waiting, 0);
  EXPECT_EQ(c.left(), (std::vector<std::string>{".hand-in.Abcdefgh", hand_in_name(13), hand_in_name(14),
                                                hand_in_name(15), hand_in_name(16), hand_in_name(17), "notes.txt"}));
  for (const char* why : {"damaged: the sex is not M or F", "damaged: it is larger than a hand-in file",
                          "is not that of the user who handed it in", "a link, which is never followed",
                          "not a regular file", "unfinished", "not a hand-in file"})
    EXPECT_TRUE(says(done, why)) << why;
  EXPECT_TRUE(says(done, "collected " + hand_in_name(11) + ": Pl Pupil, 15, M"));
  EXPECT_TRUE(says(done, "repeat removed: " + hand_in_name(2)));
  EXPECT_TRUE(testing::file_text(c.dir / "elsewhere").starts_with("TEMPERIX")) << "nothing through the link";

  const Collected again = c.collect();
  EXPECT_EQ(again.taken, 0);
  EXPECT_EQ(c.stored(), (std::vector<int>{1, 2, 11, 12, 10})) << "nothing twice";
}

// At 250 records it stops and says how many wait, the earliest taken first.
TEST(Collect, AtTwoHundredAndFiftyTheRestWait) {
  std::vector<int> stored;
  for (int n = 100; n < 348; ++n) stored.push_back(n);
  Counsellor c(stored);
  for (int n = 1; n <= 4; ++n) c.hand_in(hand_in_name(n), hand_in_file(pupil_record(n), 1000 - n));
  const Collected done = c.collect();
  EXPECT_EQ(done.taken, 2);
  EXPECT_EQ(done.waiting, 2);
  EXPECT_EQ(done.left, 2);
  EXPECT_EQ(c.left(), (std::vector<std::string>{hand_in_name(1), hand_in_name(2)}));
  const std::vector<int> now = c.stored();
  EXPECT_EQ(std::vector<int>(now.end() - 2, now.end()), (std::vector<int>{4, 3}));
  EXPECT_TRUE(says(done, "the record file is full"));
}

// A record file that cannot be written takes nothing, and the box keeps all.
TEST(Collect, ARecordFileThatCannotBeUsedKeepsEveryFile) {
  Counsellor c({1});
  c.hand_in(hand_in_name(5), hand_in_file(pupil_record(5), 1000));
  put_file(c.data + "/FILE.PRF", std::string(100, 'x'));  // counts far too many
  const Collected done = c.collect();
  EXPECT_EQ(done.status, RecordStatus::Damaged);
  EXPECT_EQ(done.taken, 0);
  EXPECT_EQ(c.left(), std::vector<std::string>{hand_in_name(5)});
}

// Real pupils without accounts hand in to a counsellor of their own, who
// collects: each file is known by its owner's id, and one that names
// another pupil's login is left as damaged.
TEST(Collect, ACounsellorCollectsWhatPupilsHandedIn) {
  const auto users = testing::two_users();
  if (!users) GTEST_SKIP() << "needs root, to act as two pupils and a counsellor";
  const testing::TestUser counsellor{users->group, users->group};
  testing::ScratchDirectory dir;
  const std::string home = dir / "counsellor";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(::chown(home.c_str(), counsellor.uid, counsellor.gid), 0);
  const std::string box = home + "/box";
  const std::string data = home + "/data";
  TEMPERIX_EXPECT_CHILD(testing::as_user(counsellor, {}, 077, [&] {
    EXPECT_EQ(hand_in_box::make_or_check(box.c_str()).problem, hand_in_box::Problem::None);
    EXPECT_EQ(::mkdir(data.c_str(), 0700), 0);
  }));
  const testing::TestUser pupils[] = {users->first, users->second};
  for (int k = 0; k < 2; ++k)
    TEMPERIX_EXPECT_CHILD(testing::as_user(pupils[k], {}, 022, [&] {
      PosixHandInBox sender(box);
      EXPECT_EQ(sender.user().name, "") << "a user id without an account";
      HandIn h;
      h.record = pupil_record(20 + k);
      h.taken = 5000 - k;
      h.login = login_field(sender.user().name, sender.user().uid);
      EXPECT_EQ(sender.deliver(hand_in_text(h).view()), HandInResult::Done);
      // The first pupil also hands in under the other's name.
      h.record = pupil_record(30);
      h.login = login_field("", pupils[1 - k].uid);
      if (k == 0) {
        EXPECT_EQ(sender.deliver(hand_in_text(h).view()), HandInResult::Done);
      }
    }));
  TEMPERIX_EXPECT_CHILD(testing::as_user(counsellor, {}, 077, [&] {
    hand_in_box::Check check;
    const int fd = hand_in_box::open_for_owner(box.c_str(), check);
    ASSERT_GE(fd, 0) << hand_in_box::problem_text(check);
    PosixFiles files(data.c_str());
    DocumentBuffer buffer;
    RecordFile records(files, buffer);
    const Collected done = collect_hand_ins(fd, records);
    ::close(fd);
    EXPECT_EQ(done.taken, 2);
    EXPECT_EQ(done.left, 1);
    EXPECT_TRUE(says(done, "is not that of the user who handed it in"));
    EXPECT_TRUE(says(done, "by #" + std::to_string(pupils[1].uid)));
    ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
    ASSERT_EQ(records.record_count(), 2);
    EXPECT_EQ(records.slot(1), pupil_record(21)) << "the one taken first";
    EXPECT_EQ(records.slot(2), pupil_record(20));
  }));
}

TEST(Collect, NamesFromTheBoxArePrintedWithoutTheirControlBytes) {
  EXPECT_EQ(printable_name("a\x1b[2Jb\n\\c\xc3\xa9"), "a\\x1b[2Jb\\x0a\\x5cc\\xc3\\xa9");
}

}  // namespace
}  // namespace temperix
