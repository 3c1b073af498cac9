#include "platform/posix/data_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace temperix::data_file {
namespace {

constexpr uid_t kSomeoneElse = 65534;

// Each kind of name under each rule for links. Run in a child whose time is
// bounded, as a FIFO opened wrongly would wait for ever.
TEST(DataFile, OpensOnlyRegularFilesThroughTheLinksAllowed) {
  testing::ScratchDirectory dir;
  dir.write("file", {'f'});
  dir.write("elsewhere", {'e'});
  ASSERT_EQ(::mkfifo(dir.at("fifo").c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(dir.at("sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("file", dir.at("own-link").c_str()), 0);
  ASSERT_EQ(::symlink("own-link", dir.at("own-chain").c_str()), 0);
  ASSERT_EQ(::symlink("fifo", dir.at("link-to-fifo").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", dir.at("dangling").c_str()), 0);
  ASSERT_EQ(::symlink("elsewhere", dir.at("foreign-link").c_str()), 0);
  const bool root = ::lchown(dir.at("foreign-link").c_str(), kSomeoneElse, kSomeoneElse) == 0;
  ASSERT_EQ(::symlink("foreign-link", dir.at("own-to-foreign").c_str()), 0);

  struct Case {
    const char* name;
    Refusal follow;
    Refusal own_only;
    Refusal never;
  };
  const Refusal ok = Refusal::None;
  const Refusal foreign = root ? Refusal::ForeignLink : Refusal::None;
  const Case cases[] = {
      {"file", ok, ok, ok},
      {"own-link", ok, ok, Refusal::ForeignLink},
      {"own-chain", ok, ok, Refusal::ForeignLink},
      {"foreign-link", ok, foreign, Refusal::ForeignLink},
      {"own-to-foreign", ok, foreign, Refusal::ForeignLink},
      {"fifo", Refusal::NotRegular, Refusal::NotRegular, Refusal::NotRegular},
      {"link-to-fifo", Refusal::NotRegular, Refusal::NotRegular, Refusal::ForeignLink},
      {"sub", Refusal::NotRegular, Refusal::NotRegular, Refusal::NotRegular},
      {"dangling", Refusal::Missing, Refusal::Missing, Refusal::ForeignLink},
      {"missing", Refusal::Missing, Refusal::Missing, Refusal::Missing},
      {"../file", Refusal::BadName, Refusal::BadName, Refusal::BadName},
      {"", Refusal::BadName, Refusal::BadName, Refusal::BadName},
  };
  EXPECT_EQ(testing::in_child(
                [&] {
                  const Opened directory = open_directory_path(dir.path().c_str());
                  ASSERT_TRUE(directory.ok());
                  for (const Case& c : cases) {
                    for (const auto& [links, expected] :
                         {std::pair{Links::Follow, c.follow}, std::pair{Links::OwnOnly, c.own_only},
                          std::pair{Links::Never, c.never}}) {
                      SCOPED_TRACE(std::string(c.name) + " with links rule " + std::to_string(static_cast<int>(links)));
                      const Opened opened = open_existing(directory.fd, c.name, O_RDONLY, links);
                      EXPECT_EQ(opened.refusal, expected);
                      EXPECT_EQ(opened.ok(), expected == Refusal::None);
                      if (!opened.ok()) continue;
                      EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0) << "blocks as usual once open";
                      ::close(opened.fd);
                    }
                  }
                },
                10),
            0);
}

// A directory's path walked with the rule for links: each link on the way
// is followed only when the user, or root, owns it; the directory reached is
// the one the links lead to.
TEST(DataFile, DirectoryPathsFollowOnlyTheUsersOwnLinks) {
  testing::ScratchDirectory dir;
  ASSERT_EQ(::mkdir(dir.at("real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.at("real/sub").c_str(), 0755), 0);
  dir.write("file", {'f'});
  ASSERT_EQ(::symlink("real", dir.at("own").c_str()), 0);
  ASSERT_EQ(::symlink("own", dir.at("own-chain").c_str()), 0);
  ASSERT_EQ(::symlink(dir.at("real/sub").c_str(), dir.at("own-absolute").c_str()), 0);
  ASSERT_EQ(::symlink("real", dir.at("foreign").c_str()), 0);
  const bool root = ::lchown(dir.at("foreign").c_str(), kSomeoneElse, kSomeoneElse) == 0;
  ASSERT_EQ(::symlink("foreign", dir.at("own-to-foreign").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", dir.at("dangling").c_str()), 0);
  const Refusal foreign = root ? Refusal::ForeignLink : Refusal::None;
  const struct {
    std::string path;
    Refusal refusal;
    const char* reached;  // relative to dir
  } cases[] = {
      {dir.at("real"), Refusal::None, "real"},
      {dir.at("own"), Refusal::None, "real"},
      {dir.at("own-chain/sub/"), Refusal::None, "real/sub"},
      {dir.at("own-absolute/.."), Refusal::None, "real"},
      {dir.at("foreign"), foreign, "real"},
      {dir.at("foreign/sub"), foreign, "real/sub"},
      {dir.at("own-to-foreign"), foreign, "real"},
      {dir.at("real/../foreign"), foreign, "real"},
      {dir.at("dangling"), Refusal::Missing, ""},
      {dir.at("missing"), Refusal::Missing, ""},
      {dir.at("file"), Refusal::NotRegular, ""},
      {dir.at("file/sub"), Refusal::NotRegular, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Opened opened = open_directory_path(c.path.c_str(), Links::OwnOnly);
    EXPECT_EQ(opened.refusal, c.refusal);
    if (!opened.ok()) continue;
    struct stat got {};
    struct stat want {};
    ASSERT_EQ(::fstat(opened.fd, &got), 0);
    ASSERT_EQ(::stat(dir.at(c.reached).c_str(), &want), 0);
    EXPECT_TRUE(got.st_ino == want.st_ino && got.st_dev == want.st_dev);
    ::close(opened.fd);
    const Opened followed = open_directory_path(c.path.c_str());
    EXPECT_TRUE(followed.ok()) << "any link, for the program's own directory";
    ::close(followed.fd);
  }
}

// A new file never goes through a name that is taken, a link included,
// and has exactly the mode asked for whatever the umask.
TEST(DataFile, NewFilesAreMadeOnlyNewWithTheirMode) {
  testing::ScratchDirectory dir;
  dir.write("file", {'f'});
  ASSERT_EQ(::symlink("made-through-link", dir.at("dangling").c_str()), 0);
  const Opened directory = open_directory_path(dir.path().c_str());
  ASSERT_TRUE(directory.ok());
  for (const char* taken : {"file", "dangling"}) {
    EXPECT_EQ(create_new(directory.fd, taken, O_WRONLY, 0600).refusal, Refusal::Exists) << taken;
    EXPECT_EQ(open_or_create(directory.fd, taken, O_WRONLY, 0600, Links::OwnOnly).ok(), std::string(taken) == "file")
        << taken;
  }
  EXPECT_FALSE(dir.exists("made-through-link"));

  struct Case {
    const char* name;
    mode_t mask;
    mode_t mode;
  };
  for (const Case c : {Case{"private", 022, 0600}, Case{"shared", 077, 0660}, Case{"open", 0, 0644}}) {
    const mode_t old_mask = ::umask(c.mask);
    const Opened made = open_or_create(directory.fd, c.name, O_WRONLY | O_APPEND, c.mode, Links::OwnOnly);
    ::umask(old_mask);
    ASSERT_TRUE(made.ok()) << c.name;
    ::close(made.fd);
    struct stat st {};
    ASSERT_EQ(::stat(dir.at(c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
  }

  const Opened printed = open_directory(directory.fd, "printed", 0700);
  ASSERT_TRUE(printed.ok());
  EXPECT_TRUE(create_new(printed.fd, "page.pdf", O_WRONLY, 0600).ok());
  ::close(printed.fd);
  EXPECT_TRUE(dir.exists("printed/page.pdf"));
  ASSERT_EQ(::symlink("printed", dir.at("linked").c_str()), 0);
  EXPECT_EQ(open_directory(directory.fd, "linked", 0700).refusal, Refusal::ForeignLink);
  EXPECT_EQ(open_directory(directory.fd, "file", 0700).refusal, Refusal::NotRegular);
  EXPECT_EQ(open_directory(directory.fd, "absent").refusal, Refusal::Missing);
  ::close(directory.fd);
}

}  // namespace
}  // namespace temperix::data_file
