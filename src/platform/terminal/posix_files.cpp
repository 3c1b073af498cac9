#include "platform/terminal/posix_files.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace temperix {

FileHandle PosixFiles::open_read(std::string_view name) {
  std::array<char, 256> path{};
  if (name.empty() || name.size() >= path.size() || name == "." || name == "..") return kNoFile;
  for (char c : name)
    if (c == '/' || c == '\0') return kNoFile;
  name.copy(path.data(), name.size());
  int fd = -1;
  do {
    fd = ::open(path.data(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoFile : fd;
}

bool PosixFiles::seek(FileHandle file, std::uint32_t offset) {
  return file >= 0 && ::lseek(file, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

// Fills `into` unless the file ends first, as a DOS read does.
std::ptrdiff_t PosixFiles::read(FileHandle file, std::span<std::uint8_t> into) {
  if (file < 0) return -1;
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::read(file, into.data() + done, into.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::ptrdiff_t>(done);
}

void PosixFiles::close(FileHandle file) {
  if (file >= 0) ::close(file);
}

}  // namespace temperix
