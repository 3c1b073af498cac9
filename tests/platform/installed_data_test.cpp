// The installed read-only data behind the data directory, and the links
// into it that earlier versions left there.
#include "platform/posix/installed_data.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "support/scratch_directory.h"

namespace temperix {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct InstalledDataTest : ::testing::Test {
  testing::ScratchDirectory dir;
  std::string data = dir.at("data");
  std::string installed = dir.at("installed");

  void SetUp() override {
    ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(installed.c_str(), 0755), 0);
    for (const char* name : {"HELP.TXT", "INTJ.PRF", "TEST.PRF"}) dir.write("installed/" + std::string(name), Bytes{'i'});
  }
  void link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(::symlink(target.c_str(), (data + "/" + name).c_str()), 0) << name;
  }
  // The bytes open_read gives for `name`, or the error it failed with.
  static std::string read(PosixFiles& files, std::string_view name) {
    const FileHandle h = files.open_read(name);
    if (h == kNoFile) return files.last_error() == FileError::Missing ? "missing" : "refused";
    std::array<std::uint8_t, 8> into{};
    const std::ptrdiff_t n = files.read(h, into);
    files.close(h);
    return std::string(into.begin(), into.begin() + std::max<std::ptrdiff_t>(n, 0));
  }
};

TEST_F(InstalledDataTest, ReadWhereTheDataDirectoryHasNoCopyOfItsOwn) {
  dir.write("data/INTJ.PRF", Bytes{'o', 'w', 'n'});
  dir.write("mine", Bytes{'l', 'i', 'n', 'k'});
  link(dir.at("mine"), "TEST.PRF");
  link(dir.at("nowhere"), "HELP.TXT");
  ASSERT_EQ(::mkfifo((data + "/NTNT.PRF").c_str(), 0600), 0);
  dir.write("installed/NTNT.PRF", Bytes{'i'});
  const struct {
    const char* name;
    std::string with_installed;
    std::string without;
  } cases[] = {
      {"INTJ.PRF", "own", "own"},          // a copy of the person's own wins
      {"TEST.PRF", "link", "link"},        // as does a link of their own
      {"HELP.TXT", "i", "missing"},        // a link that leads nowhere is no copy
      {"NTNT.PRF", "refused", "refused"},  // nor is a FIFO, which stays refused
      {"ENFP.PRF", "missing", "missing"},  // in neither place
      {"FILE.PRF", "missing", "missing"},
  };
  PosixFiles files(data.c_str(), Files::kLockWaitMilliseconds, installed.c_str());
  PosixFiles alone(data.c_str());
  for (const auto& c : cases) {
    EXPECT_EQ(read(files, c.name), c.with_installed) << c.name;
    EXPECT_EQ(read(alone, c.name), c.without) << c.name;
  }
  EXPECT_EQ(testing::in_child([&] {
              ASSERT_EQ(::chdir(data.c_str()), 0);
              // A test program has no installation: nothing but the directory.
              PosixFiles working;
              EXPECT_EQ(read(working, "INTJ.PRF"), "own");
              EXPECT_EQ(read(working, "ENFP.PRF"), "missing");
            }),
            0);
}

// Only the running user's own links into the installed data's folder go:
// the person's copies and links elsewhere, even into a folder beneath it,
// stay, and so does another user's link.
TEST_F(InstalledDataTest, RemovesOnlyTheOwnLinksIntoTheInstalledData) {
  ASSERT_EQ(::mkdir((installed + "/sub").c_str(), 0755), 0);
  link(installed + "/HELP.TXT", "HELP.TXT");
  link(installed + "/GONE.PRF", "GONE.PRF");  // data no longer installed
  link("../installed/INTJ.PRF", "INTJ.PRF");  // relative, from the data directory
  link(installed + "/sub/TEST.PRF", "TEST.PRF");
  link(installed, "installed");
  link(dir.at("mine"), "MINE.PRF");
  link("HELP.TXT", "SAME.TXT");
  dir.write("data/ESTJ.PRF", Bytes{'o'});
  dir.write("data/FILE.PRF", Bytes{'r'});
  std::vector<std::string> kept{"ESTJ.PRF", "FILE.PRF", "MINE.PRF", "SAME.TXT", "TEST.PRF", "installed"};
  if (::geteuid() == 0) {
    link(installed + "/TEST.PRF", "THEIRS.PRF");
    ASSERT_EQ(::lchown((data + "/THEIRS.PRF").c_str(), 65534, 65534), 0);
    kept.push_back("THEIRS.PRF");
    std::sort(kept.begin(), kept.end());
  }

  PosixFiles files(data.c_str(), Files::kLockWaitMilliseconds, installed.c_str());
  files.remove_installed_links();
  EXPECT_EQ(dir.names("data"), kept);
  EXPECT_EQ(dir.names("installed"), (std::vector<std::string>{"HELP.TXT", "INTJ.PRF", "TEST.PRF", "sub"}));
  files.remove_installed_links();
  EXPECT_EQ(dir.names("data"), kept) << "a second start finds nothing to remove";

  // Without installed data nothing is taken for it.
  link(installed + "/HELP.TXT", "HELP.TXT");
  PosixFiles alone(data.c_str());
  alone.remove_installed_links();
  EXPECT_TRUE(dir.exists("data/HELP.TXT"));
}

}  // namespace
}  // namespace temperix
