#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/posix_files.h"
#include "model/record_file.h"
#include "record_fixtures.h"
#include "support/scratch_directory.h"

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
// the child, so nothing stays mounted whatever happens. A replacement needs
// room for the new file, so on a full disk the file stays as it was; in
// place, a whole file needs no room and takes the change, and a short one,
// which would have to grow, stays as it was and says so.
TEST(DiskConditions, FullDiskLeavesTheFileAsItWasOrSavesInPlace) {
  struct Case {
    const char* what;
    std::size_t size;
    bool second_name;
    RecordStatus expected;
  };
  const Case cases[] = {
      {"replaced", 16000, false, RecordStatus::DiskFull},
      {"in place, whole", 16000, true, RecordStatus::Ok},
      {"in place, short", 240, true, RecordStatus::DiskFull},
  };
  testing::ScratchDirectory dir;
  TEMPERIX_EXPECT_CHILD(testing::in_child([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(testing::kChildSkipped);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what);
      const std::string sub = "case" + std::to_string(i);
      ASSERT_EQ(::mkdir(dir.at(sub).c_str(), 0755), 0);
      if (::mount("tmpfs", dir.at(sub).c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) ::_exit(testing::kChildSkipped);
      auto before = testing::record_file_of(3);
      before.resize(c.size);
      dir.write(sub + "/FILE.PRF", before);
      if (c.second_name) {
        ASSERT_EQ(::link(dir.at(sub + "/FILE.PRF").c_str(), dir.at(sub + "/COPY.PRF").c_str()), 0);
      }
      PosixFiles files(dir.at(sub).c_str());
      DocumentBuffer buffer;
      RecordFile records(files, buffer);
      ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);  // makes the lock file while there is room
      fill_up(dir.at(sub + "/filler"));

      EXPECT_EQ(records.append_record(testing::numbered_record(4)), c.expected);
      if (c.expected == RecordStatus::Ok) {
        EXPECT_EQ(dir.read(sub + "/FILE.PRF"), testing::record_file_of(4));
        EXPECT_EQ(records.erase_record_slot(1), RecordStatus::Ok);
        EXPECT_EQ(records.erase_all_records(), RecordStatus::Ok);
        ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
        EXPECT_EQ(records.record_count(), 0);
      } else {
        EXPECT_EQ(records.erase_record_slot(1), c.expected);
        EXPECT_EQ(records.erase_all_records(), c.expected);
        const auto now = dir.read(sub + "/FILE.PRF");
        EXPECT_TRUE(now.size() >= before.size() && std::equal(before.begin(), before.end(), now.begin()))
            << "the records as they were";
        ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
        EXPECT_EQ(records.record_count(), 3);
        EXPECT_EQ(records.slot(3), testing::numbered_record(3));
        EXPECT_EQ(record_message(RecordAction::Save, RecordStatus::DiskFull),
                  "       Assessment not saved: the disk is full        ");
      }
      EXPECT_EQ(dir.names(sub).size(), c.second_name ? 4u : 3u) << "no replacement left behind";

      ::unlink(dir.at(sub + "/filler").c_str());
      ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
      const int count = records.record_count();
      EXPECT_EQ(records.append_record(testing::numbered_record(count + 1)), RecordStatus::Ok) << "room again";
      EXPECT_EQ(testing::count_of(dir.read(sub + "/FILE.PRF")), count + 1);
      EXPECT_EQ(dir.read(sub + "/FILE.PRF").size(), 16000u);
    }
  }));
}

// A read-only mount with no lock file: the records load, and before an
// assessment the program can tell that nothing can be saved, and why.
TEST(DiskConditions, AReadOnlyMountIsFoundBeforeAnythingIsAsked) {
  testing::ScratchDirectory dir;
  TEMPERIX_EXPECT_CHILD(testing::in_child([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      ::_exit(testing::kChildSkipped);
    dir.write("FILE.PRF", testing::record_file_of(3));
    ASSERT_EQ(::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    PosixFiles files(dir.path().c_str());
    DocumentBuffer buffer;
    RecordFile records(files, buffer);
    ASSERT_EQ(records.load_record_file(), RecordStatus::Ok);
    EXPECT_EQ(records.record_count(), 3);
    EXPECT_EQ(records.check_saving(), RecordStatus::ReadOnly);
    EXPECT_EQ(record_message(RecordAction::Check, RecordStatus::ReadOnly),
              "     Nothing can be saved: FILE.PRF is read-only     ");
    EXPECT_EQ(records.append_record(testing::numbered_record(4)), RecordStatus::ReadOnly);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"FILE.PRF"});
  }));
}

// As an unprivileged user: a read-only file is never replaced behind the
// user's back, a directory nobody may write in is written in place when its
// lock file is there, a lock file that cannot be made stops every save, and
// a file that cannot be made is reported.
TEST(DiskConditions, ReadOnlyFileAndDirectoryAsAnUnprivilegedUser) {
  struct Case {
    const char* what;
    mode_t directory_mode;
    bool has_file;
    mode_t file_mode;
    uid_t file_owner;
    bool has_lock;
    RecordStatus expected;
  };
  const Case cases[] = {
      {"read-only file", 0777, true, 0444, kNobody, false, RecordStatus::ReadOnly},
      {"read-only directory", 0555, true, 0666, 0, true, RecordStatus::Ok},
      {"read-only directory without a lock file", 0555, true, 0666, 0, false, RecordStatus::NoLock},
      {"read-only file and directory", 0555, true, 0444, 0, true, RecordStatus::ReadOnly},
      {"no file in a read-only directory", 0555, false, 0, 0, true, RecordStatus::NoPermission},
      {"somebody else's file, open to all", 0777, true, 0666, 0, false, RecordStatus::Ok},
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
    if (c.has_lock) {
      dir.write(sub + "/FILE.PRF.lock", {});
      ASSERT_EQ(::chmod(dir.at(sub + "/FILE.PRF.lock").c_str(), 0644), 0);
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
      EXPECT_EQ(dir.names(sub).size(), (c.has_file ? 1u : 0u) + (c.has_lock || c.directory_mode == 0777 ? 1u : 0u))
          << "nothing but the file and its lock";
      EXPECT_EQ(record_message(RecordAction::Save, c.expected).size(), c.expected == RecordStatus::Ok ? 0u : 53u);
    }
  }));
}

}  // namespace
}  // namespace temperix
