#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <span>

namespace temperix {

// A file that appears whole or not at all: written under a temporary name no
// one can predict or block, of the mode asked for (private, 0600, unless
// said otherwise), then synced and given its own name, never over another
// file. Given up, it leaves nothing.
class WholeFile {
 public:
  enum class Commit : std::uint8_t { Done, NameTaken, Failed };

  WholeFile() = default;
  ~WholeFile() { discard(); }
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // In the folder of an open descriptor, which must outlive the file.
  bool create(int folder, mode_t mode = 0600);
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
