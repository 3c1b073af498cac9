#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace temperix {

// The printer service's files in the data directory, which people who do not
// trust each other may share: every name is opened relative to the
// directory, nothing is created through a link, and only regular files are
// written.
namespace data_dir {

// The directory itself, for the calls below; -1 when it cannot be opened.
[[nodiscard]] int open_directory(const char* path);
// True when `name` is a regular file, or a symbolic link the running user
// owns to one.
[[nodiscard]] bool holds_text_file(int directory, const char* name);
// The folder `name` inside it, made private (0700) when missing; -1 when it
// is a link or no directory, or cannot be made.
[[nodiscard]] int open_folder(int directory, const char* name);

}  // namespace data_dir

// A file that appears whole or not at all: written under a temporary name no
// one can predict or block, private (0600), then synced and given its own
// name, never over another file. Given up, it leaves nothing.
class WholeFile {
 public:
  enum class Commit : std::uint8_t { Done, NameTaken, Failed };

  WholeFile() = default;
  ~WholeFile() { discard(); }
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // In the folder of an open descriptor, which must outlive the file.
  bool create(int folder);
  bool write(std::span<const std::uint8_t> bytes);
  // On NameTaken the file stays for another name; on Failed it is gone.
  Commit commit(const char* name);
  void discard();

 private:
  int folder_ = -1;
  int fd_ = -1;
  std::array<char, 32> temporary_{};
};

}  // namespace temperix
