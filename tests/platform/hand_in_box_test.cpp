#include "platform/posix/hand_in_box.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_directory.h"
#include "support/test_users.h"

namespace temperix {
namespace {

namespace box = hand_in_box;
using testing::ScratchDirectory;

const std::vector<std::uint8_t> kFile{'h', 'a', 'n', 'd', '\n'};

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The files a box holds, as its owner lists them.
std::vector<std::string> held(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename());
  return names;
}

TEST(HandInBox, MadeOrCheckedAndRefusedWithTheReason) {
  const struct {
    const char* what;
    mode_t mode;  // 0: none there; 1: a file; 2: a link to a good box
    box::Problem problem;
  } cases[] = {
      {"none: made", 0, box::Problem::None},
      {"a box", 01733, box::Problem::None},
      {"one only the group may hand in to", 01730, box::Problem::None},
      {"others may list it", 01737, box::Problem::OthersMayList},
      {"its group may list it", 01773, box::Problem::OthersMayList},
      {"no sticky bit", 0733, box::Problem::NotSticky},
      {"closed to all but its owner", 01700, box::Problem::ClosedToOthers},
      {"its owner may not list it", 01333, box::Problem::OwnerShutOut},
      {"a file", 1, box::Problem::NotDirectory},
      {"a link to a box", 2, box::Problem::Link},
  };
  const mode_t old_umask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    const std::string path = dir / "box";
    if (c.mode == 1) dir.write("box", kFile);
    if (c.mode == 2) {
      ASSERT_EQ(::mkdir((dir / "real").c_str(), 0700), 0);
      ASSERT_EQ(::chmod((dir / "real").c_str(), 01733), 0);
      ASSERT_EQ(::symlink((dir / "real").c_str(), path.c_str()), 0);
    }
    if (c.mode > 2) {
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    const box::Check check = box::make_or_check(path.c_str());
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.made, c.mode == 0);
    EXPECT_EQ(box::problem_text(check).empty(), c.problem == box::Problem::None);
    if (c.mode == 0) {
      EXPECT_EQ(mode_of(path), 01733u) << "whatever the umask";
    }
    if (c.mode > 2) {
      EXPECT_EQ(mode_of(path), c.mode) << "an existing one is left as it is";
    }
  }
  ::umask(old_umask);
  ScratchDirectory dir;
  EXPECT_EQ(box::make_or_check((dir / "none/box").c_str()).problem, box::Problem::System) << "no parent is made";
  EXPECT_EQ(box::check((dir / "box").c_str()).problem, box::Problem::Missing);
  EXPECT_FALSE(dir.exists("box")) << "a check makes nothing";
}

TEST(HandInBox, AFileIsHandedInWholeUnderANameNoOneForesees) {
  ScratchDirectory dir;
  const std::string path = dir / "box";
  ASSERT_EQ(box::make_or_check(path.c_str()).problem, box::Problem::None);
  PosixHandInBox sender(path);
  ASSERT_EQ(sender.deliver(kFile), HandInResult::Done);
  ASSERT_EQ(sender.deliver(kFile), HandInResult::Done);
  const std::vector<std::string> names = held(path);
  ASSERT_EQ(names.size(), 2u) << "no temporary file is left";
  for (const std::string& name : names) {
    EXPECT_TRUE(box::is_file_name(name)) << name;
    EXPECT_EQ(testing::file_text(path + "/" + name), "hand\n");
    EXPECT_EQ(mode_of(path + "/" + name), box::kFileMode);
  }
  EXPECT_NE(names[0], names[1]);
  EXPECT_EQ(sender.user().uid, ::getuid());
}

TEST(HandInBox, ABoxThatIsMissingOrNoBoxTakesNothing) {
  const struct {
    const char* what;
    int kind;  // 0 missing, 1 file, 2 mode
    mode_t mode;
    HandInResult result;
  } cases[] = {
      {"missing", 0, 0, HandInResult::NoBox},
      {"a file", 1, 0, HandInResult::NotABox},
      {"a folder anyone lists", 2, 01777, HandInResult::NotABox},
      {"a folder without the sticky bit", 2, 0733, HandInResult::NotABox},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    const std::string path = dir / "box";
    if (c.kind == 1) dir.write("box", kFile);
    if (c.kind == 2) {
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    EXPECT_EQ(PosixHandInBox(path).deliver(kFile), c.result);
    if (c.kind == 2) {
      EXPECT_TRUE(held(path).empty());
    }
  }
  EXPECT_EQ(PosixHandInBox("").deliver(kFile), HandInResult::NoBox);
}

// The counsellor makes the box; two pupils hand in. A pupil can neither list
// the box nor remove or replace the other's file; the counsellor lists, reads
// and removes both.
TEST(HandInBox, APupilCannotListTheBoxNorRemoveAnothersFile) {
  const auto users = testing::two_users();
  if (!users) GTEST_SKIP() << "needs root, to act as two pupils and a counsellor";
  const testing::TestUser counsellor{users->group, users->group};
  ScratchDirectory dir;
  const std::string home = dir / "counsellor";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(::chown(home.c_str(), counsellor.uid, counsellor.gid), 0);
  const std::string path = home + "/box";

  TEMPERIX_EXPECT_CHILD(testing::as_user(counsellor, {}, 077, [&] {
    EXPECT_EQ(box::make_or_check(path.c_str()).problem, box::Problem::None);
  }));
  for (const testing::TestUser& pupil : {users->first, users->second})
    TEMPERIX_EXPECT_CHILD(testing::as_user(pupil, {}, 022, [&] {
      EXPECT_EQ(PosixHandInBox(path).deliver(kFile), HandInResult::Done);
      EXPECT_EQ(box::check(path.c_str()).problem, box::Problem::NotOwner) << "no one else's box to collect";
    }));
  const std::vector<std::string> names = held(path);
  ASSERT_EQ(names.size(), 2u);
  struct stat first {};
  ASSERT_EQ(::stat((path + "/" + names[0]).c_str(), &first), 0);
  const std::string others = path + "/" + (first.st_uid == users->first.uid ? names[1] : names[0]);

  TEMPERIX_EXPECT_CHILD(testing::as_user(users->first, {}, 022, [&] {
    errno = 0;
    EXPECT_EQ(::opendir(path.c_str()), nullptr);
    EXPECT_EQ(errno, EACCES) << "the box is not listed";
    EXPECT_NE(::unlink(others.c_str()), 0);
    EXPECT_EQ(errno, EPERM) << "another's file is not removed";
    EXPECT_NE(::rename(others.c_str(), (path + "/mine").c_str()), 0);
    EXPECT_EQ(errno, EPERM) << "nor taken over";
  }));
  TEMPERIX_EXPECT_CHILD(testing::as_user(counsellor, {}, 077, [&] {
    box::Check check;
    const int fd = box::open_for_owner(path.c_str(), check);
    EXPECT_GE(fd, 0) << box::problem_text(check);
    if (fd >= 0) ::close(fd);
    for (const std::string& name : held(path)) {
      EXPECT_EQ(testing::file_text(path + "/" + name), "hand\n");
      EXPECT_EQ(::unlink((path + "/" + name).c_str()), 0);
    }
  }));
}

}  // namespace
}  // namespace temperix
