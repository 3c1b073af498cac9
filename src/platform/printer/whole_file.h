#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <span>

namespace temperix {

// A file that appears whole or not at all: written under a temporary name no
// one can predict or block, of the mode asked for (private, 0600, unless
// said otherwise), then synced and given its own name, never over another
// file. Given up, it leaves nothing; a copy killed while writing leaves its
// temporary file, which clear_leftovers removes.
class WholeFile {
 public:
  enum class Commit : std::uint8_t { Done, NameTaken, Failed };

  // Removes the temporary files of this user's copies that were killed
  // while writing in `folder`: regular files of a single name only, and
  // none a living copy holds (it keeps an flock on its own while it writes).
  static void clear_leftovers(int folder);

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
  // The errno of the last call that failed.
  [[nodiscard]] int error() const { return error_; }

 private:
  int folder_ = -1;
  int fd_ = -1;
  int error_ = 0;
  std::array<char, 32> temporary_{};
};

}  // namespace temperix
