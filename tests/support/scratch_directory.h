#pragma once
// Real directories and child processes for the tests that need the real
// file system: a forked child is the second copy of the program, the one
// killed mid-save, or the unprivileged user; the programs run on a terminal
// get a directory of their own with a copy of the data files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace temperix::testing {

// A fresh directory under the system's temporary one, removed at the end
// with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "temperix-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    path_ = pattern;
    ::chmod(path_.c_str(), 0755);  // the unprivileged user of some tests walks into it
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) ::chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string at(std::string_view name) const { return path_ + "/" + std::string(name); }
  [[nodiscard]] std::string operator/(std::string_view name) const { return at(name); }

  // Copies in the regular files of `from`, but those `left_out` names.
  template <typename LeftOut>
  void copy_files_from(const std::filesystem::path& from, LeftOut left_out) const {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && !left_out(name)) std::filesystem::copy_file(entry.path(), at(name));
    }
  }

  void write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(at(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  [[nodiscard]] std::vector<std::uint8_t> read(std::string_view name) const {
    std::ifstream in(at(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  [[nodiscard]] bool exists(std::string_view name) const {
    struct stat st {};
    return ::lstat(at(name).c_str(), &st) == 0;
  }
  // The names in a directory of it, sorted.
  [[nodiscard]] std::vector<std::string> names(std::string_view sub = ".") const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(at(sub))) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A child's way of saying it could not set up what the test needs.
inline constexpr int kChildSkipped = 77;
// No child lives longer, so a wait that the code under test gets wrong ends
// the test with a failure instead of hanging it.
inline constexpr unsigned kChildSeconds = 30;

// Runs `body` in a forked child and gives its exit code: 0 when the
// expectations it checked held (failures print from the child), 1 when
// not, kChildSkipped when it said so, 128 + 14 when it ran out of time.
template <typename Body>
int in_child(Body&& body, unsigned seconds = kChildSeconds) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(seconds);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#define TEMPERIX_EXPECT_CHILD(code)                              \
  do {                                                           \
    const int temperix_child = (code);                           \
    if (temperix_child == ::temperix::testing::kChildSkipped)    \
      GTEST_SKIP() << "the machine does not allow it here";      \
    EXPECT_EQ(temperix_child, 0) << "see the child's output";    \
  } while (false)

}  // namespace temperix::testing
