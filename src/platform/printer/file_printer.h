#pragma once
#include <array>
#include <cstdint>

namespace temperix {

// Sheets appended to a text file of the data directory that the person made
// to have plain text: always ready, a failed write being an I/O error. The
// file is opened as data_file.h describes: a regular file only, through no
// link but the user's own.
class FilePrinter {
 public:
  FilePrinter() = default;
  ~FilePrinter() { abandon(); }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  // Opens the file `name` of `directory` to append to; a failed open shows
  // in the status.
  void open(const char* directory, const char* name);
  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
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
  void open_file();

  std::array<char, 512> directory_{};
  std::array<char, 64> name_{};
  int fd_ = -1;
  bool failed_ = false;
  std::array<std::uint8_t, 4096> pending_{};
  std::size_t pending_size_ = 0;
};

}  // namespace temperix
