#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_files.h"
#include "record_fixtures.h"
#include "records/record_file.h"
#include "scratch_directory.h"

namespace temperix {
namespace {

constexpr uid_t kNobody = 65534;

// Fills the file system that holds `path` to the last byte.
void fill_up(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::vector<char> chunk(4096, 'f');
  while (::write(fd, chunk.data(), chunk.size()) > 0) {
  }
  while (::write(fd, chunk.data(), 1) > 0) {
  }
  ::close(fd);
}

// On a small file system of its own, in a mount namespace that ends with
// the child, so nothing stays mounted whatever happens.
TEST(DiskConditions, FullDiskLeavesTheFileAsItWasAndSaysSo) {
  testing::ScratchDirectory dir;
  TEMPERIX_EXPECT_CHILD(testing::in_child([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      ::_exit(testing::kChildSkipped);
    const auto before = testing::record_file_of(3);
    dir.write("FILE.PRF", before);
    fill_up(dir.at("filler"));

    PosixFiles files(dir.path().c_str());
    DocumentBuffer buffer;
    RecordFile records(files, buffer);
    ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
    EXPECT_EQ(records.append_record(testing::numbered_record(4)), RecordStatus::DiskFull);
    EXPECT_EQ(records.erase_record_slot(1), RecordStatus::DiskFull);
    EXPECT_EQ(records.erase_all_records(), RecordStatus::DiskFull);
    EXPECT_EQ(dir.read("FILE.PRF"), before);
    EXPECT_EQ(records.record_count(), 3);
    EXPECT_FALSE(dir.exists("FILE.PRF.new"));
    EXPECT_EQ(record_message(RecordAction::Save, RecordStatus::DiskFull),
              "       Assessment not saved: the disk is full        ");

    ::unlink(dir.at("filler").c_str());
    EXPECT_EQ(records.append_record(testing::numbered_record(4)), RecordStatus::Ok) << "room again";
    EXPECT_EQ(dir.read("FILE.PRF"), testing::record_file_of(4));
  }));
}

// As an unprivileged user: a read-only file is never replaced behind the
// user's back, a directory nobody may write in is written in place, and
// a file that cannot be made is reported.
TEST(DiskConditions, ReadOnlyFileAndDirectoryAsAnUnprivilegedUser) {
  struct Case {
    const char* what;
    mode_t directory_mode;
    bool has_file;
    mode_t file_mode;
    uid_t file_owner;
    RecordStatus expected;
  };
  const Case cases[] = {
      {"read-only file", 0777, true, 0444, kNobody, RecordStatus::ReadOnly},
      {"read-only directory", 0555, true, 0666, 0, RecordStatus::Ok},
      {"read-only file and directory", 0555, true, 0444, 0, RecordStatus::ReadOnly},
      {"no file in a read-only directory", 0555, false, 0, 0, RecordStatus::NoPermission},
      {"somebody else's file, open to all", 0777, true, 0666, 0, RecordStatus::Ok},
  };
  testing::ScratchDirectory dir;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string sub = "case" + std::to_string(i);
    ASSERT_EQ(::mkdir(dir.at(sub).c_str(), 0755), 0);
    if (c.has_file) {
      dir.write(sub + "/FILE.PRF", testing::record_file_of(3));
      ASSERT_EQ(::chown(dir.at(sub + "/FILE.PRF").c_str(), c.file_owner, c.file_owner), 0);
      ASSERT_EQ(::chmod(dir.at(sub + "/FILE.PRF").c_str(), c.file_mode), 0);
    }
    ASSERT_EQ(::chmod(dir.at(sub).c_str(), c.directory_mode), 0);
  }

  TEMPERIX_EXPECT_CHILD(testing::in_child([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::getuid() != kNobody)
      ::_exit(testing::kChildSkipped);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what);
      const std::string sub = "case" + std::to_string(i);
      const std::string path = dir.at(sub);
      struct stat old {};
      ::stat((path + "/FILE.PRF").c_str(), &old);

      PosixFiles files(path.c_str());
      DocumentBuffer buffer;
      RecordFile records(files, buffer);
      ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
      EXPECT_EQ(records.append_record(testing::numbered_record(4)), c.expected);

      const auto expected = c.expected == RecordStatus::Ok ? testing::record_file_of(4) : testing::record_file_of(3);
      if (c.has_file) {
        EXPECT_EQ(dir.read(sub + "/FILE.PRF"), expected);
        struct stat now {};
        ::stat((path + "/FILE.PRF").c_str(), &now);
        EXPECT_EQ(now.st_uid, old.st_uid) << "the owner stays";
        EXPECT_EQ(now.st_mode, old.st_mode);
      } else {
        EXPECT_FALSE(dir.exists(sub + "/FILE.PRF"));
      }
      EXPECT_FALSE(dir.exists(sub + "/FILE.PRF.new"));
      EXPECT_EQ(record_message(RecordAction::Save, c.expected).size(), c.expected == RecordStatus::Ok ? 0u : 53u);
    }
  }));
}

}  // namespace
}  // namespace temperix
