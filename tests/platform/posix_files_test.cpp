#include "platform/posix/posix_files.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "records/scratch_directory.h"

namespace temperix {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kOld(16000, 'o');
const Bytes kNew(16000, 'n');

struct PosixFilesTest : ::testing::Test {
  testing::ScratchDirectory dir;
  PosixFiles files{dir.path().c_str()};

  bool replace(std::string_view name, const Bytes& bytes) {
    const FileHandle h = files.begin_replace(name);
    if (h == kNoFile) return false;
    if (files.write(h, bytes) != static_cast<std::ptrdiff_t>(bytes.size()) || !files.flush(h)) {
      files.abort_replace(h);
      return false;
    }
    return files.commit_replace(h);
  }
  [[nodiscard]] struct stat status_of(std::string_view name) const {
    struct stat st {};
    ::lstat(dir.at(name).c_str(), &st);
    return st;
  }
};

TEST_F(PosixFilesTest, ReplacementTakesTheFilesPlaceOnlyOnCommit) {
  dir.write("FILE.PRF", kOld);
  const FileHandle h = files.begin_replace("FILE.PRF");
  ASSERT_NE(h, kNoFile);
  ASSERT_EQ(files.write(h, kNew), 16000);
  ASSERT_TRUE(files.flush(h));
  EXPECT_EQ(dir.read("FILE.PRF"), kOld);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.new"}));
  ASSERT_TRUE(files.commit_replace(h));
  EXPECT_EQ(dir.read("FILE.PRF"), kNew);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"FILE.PRF"});
}

TEST_F(PosixFilesTest, AbortLeavesTheOldFileAndNoReplacement) {
  dir.write("FILE.PRF", kOld);
  const FileHandle h = files.begin_replace("FILE.PRF");
  ASSERT_NE(h, kNoFile);
  ASSERT_EQ(files.write(h, Bytes(100, 'x')), 100);
  files.abort_replace(h);
  EXPECT_EQ(dir.read("FILE.PRF"), kOld);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"FILE.PRF"});
}

TEST_F(PosixFilesTest, MissingFileIsMadeByTheCommit) {
  EXPECT_EQ(files.open_read("FILE.PRF"), kNoFile);
  EXPECT_EQ(files.last_error(), FileError::Missing);
  ASSERT_TRUE(replace("FILE.PRF", kNew));
  EXPECT_EQ(dir.read("FILE.PRF"), kNew);
}

TEST_F(PosixFilesTest, KeepsTheOwnerAndModeOfTheOldFile) {
  dir.write("FILE.PRF", kOld);
  ASSERT_EQ(::chmod(dir.at("FILE.PRF").c_str(), 0640), 0);
  if (::chown(dir.at("FILE.PRF").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot hand files over here";
  const ino_t old_inode = status_of("FILE.PRF").st_ino;
  ASSERT_TRUE(replace("FILE.PRF", kNew));
  const struct stat now = status_of("FILE.PRF");
  EXPECT_NE(now.st_ino, old_inode) << "replaced, not written in place";
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  EXPECT_EQ(now.st_uid, 65534u);
  EXPECT_EQ(now.st_gid, 65534u);
}

// The link stays a link; the file it points at gets the new content, and
// the replacement is made beside that file.
TEST_F(PosixFilesTest, SymbolicLinkSurvivesASave) {
  ASSERT_EQ(::mkdir(dir.at("store").c_str(), 0755), 0);
  dir.write("store/records.prf", kOld);
  struct Link {
    std::string name;
    std::string target;
  };
  for (const Link& link : {Link{"FILE.PRF", "store/records.prf"}, Link{"ABS.PRF", dir.at("store/records.prf")},
                           Link{"CHAIN.PRF", "FILE.PRF"}}) {
    ASSERT_EQ(::symlink(link.target.c_str(), dir.at(link.name).c_str()), 0);
    const Bytes content(16000, static_cast<std::uint8_t>(link.name[0]));
    ASSERT_TRUE(replace(link.name, content)) << link.name;
    EXPECT_TRUE(S_ISLNK(status_of(link.name).st_mode)) << link.name;
    EXPECT_EQ(dir.read("store/records.prf"), content) << link.name;
    EXPECT_EQ(dir.names("store"), std::vector<std::string>{"records.prf"}) << link.name;
  }
}

TEST_F(PosixFilesTest, FileWithSeveralNamesIsWrittenInPlace) {
  dir.write("FILE.PRF", kOld);
  ASSERT_EQ(::link(dir.at("FILE.PRF").c_str(), dir.at("COPY.PRF").c_str()), 0);
  const ino_t inode = status_of("FILE.PRF").st_ino;
  ASSERT_TRUE(replace("FILE.PRF", kNew));
  EXPECT_EQ(status_of("FILE.PRF").st_ino, inode);
  EXPECT_EQ(dir.read("COPY.PRF"), kNew);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"COPY.PRF", "FILE.PRF"}));
}

TEST_F(PosixFilesTest, LockClearsAReplacementLeftByADeadCopy) {
  dir.write("FILE.PRF", kOld);
  dir.write("FILE.PRF.new", Bytes(5, 'x'));
  const FileHandle lock = files.lock("FILE.PRF");
  ASSERT_NE(lock, kNoFile);
  EXPECT_FALSE(dir.exists("FILE.PRF.new"));
  files.unlock(lock);
  EXPECT_EQ(dir.read("FILE.PRF"), kOld);
}

// The lock is on the lock file, which the rename leaves alone; the record
// file itself carries none.
TEST_F(PosixFilesTest, LockExcludesAnotherCopyThroughTheLockFile) {
  dir.write("FILE.PRF", kOld);
  const FileHandle lock = files.lock("FILE.PRF");
  ASSERT_NE(lock, kNoFile);
  const int status = testing::in_child([&] {
    const int lock_file = ::open(dir.at("FILE.PRF.lock").c_str(), O_RDONLY);
    const int record_file = ::open(dir.at("FILE.PRF").c_str(), O_RDONLY);
    EXPECT_NE(::flock(lock_file, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(::flock(record_file, LOCK_EX | LOCK_NB), 0);
  });
  EXPECT_EQ(status, 0);
  files.unlock(lock);
  EXPECT_EQ(testing::in_child([&] {
              const int lock_file = ::open(dir.at("FILE.PRF.lock").c_str(), O_RDONLY);
              EXPECT_EQ(::flock(lock_file, LOCK_EX | LOCK_NB), 0);
            }),
            0);
}

TEST_F(PosixFilesTest, TakesOnlyPlainNames) {
  ASSERT_EQ(::mkdir(dir.at("sub").c_str(), 0755), 0);
  dir.write("sub/FILE.PRF", kOld);
  const std::string_view names[] = {"sub/FILE.PRF", "../FILE.PRF", "", ".", "..", std::string_view("A\0B", 3)};
  for (std::string_view name : names) {
    EXPECT_EQ(files.open_read(name), kNoFile) << name;
    EXPECT_EQ(files.begin_replace(name), kNoFile) << name;
    EXPECT_EQ(files.lock(name), kNoFile) << name;
  }
}

}  // namespace
}  // namespace temperix
