#pragma once
#include <array>
#include <cstdint>

namespace temperix {

// Sheets appended to a text file, for a machine with no printer: always
// ready, a failed write being an I/O error.
class FilePrinter {
 public:
  FilePrinter() = default;
  ~FilePrinter() { abandon(); }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  // Opens `path` to append to; a failed open shows in the status.
  void open(const char* path);
  std::uint8_t send(std::uint8_t byte);
  std::uint8_t status();
  // Puts every byte sent into the file and closes it; on failure the file
  // stays open for another try.
  std::uint8_t close();
  // Closes, keeping what could be written.
  void abandon();

 private:
  bool flush();
  bool ready();

  std::array<char, 512> path_{};
  int fd_ = -1;
  bool failed_ = false;
  std::array<std::uint8_t, 4096> pending_{};
  std::size_t pending_size_ = 0;
};

}  // namespace temperix
