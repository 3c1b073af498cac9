#include "platform/printer/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/data_file.h"
#include "platform/posix/interrupted.h"
#include "platform/printer.h"

namespace temperix {

void FilePrinter::open(const char* directory, const char* name) {
  abandon();
  std::snprintf(directory_.data(), directory_.size(), "%s", directory);
  std::snprintf(name_.data(), name_.size(), "%s", name);
  failed_ = false;
  open_file();
}

// The directory is opened afresh each time, so that one made since the last
// try is found.
void FilePrinter::open_file() {
  const data_file::Opened directory = data_file::open_directory_path(directory_.data());
  if (!directory.ok()) return;
  // The person makes the file to ask for text; it is never made here.
  fd_ = data_file::open_existing(directory.fd, name_.data(), O_WRONLY | O_APPEND, data_file::Links::OwnOnly).fd;
  ::close(directory.fd);
}

bool FilePrinter::flush() {
  const std::size_t done = write_all(fd_, pending_.data(), pending_size_).count;
  if (done < pending_size_) {
    // What went out stays out; the rest is tried again on the next call.
    std::memmove(pending_.data(), pending_.data() + done, pending_size_ - done);
    pending_size_ -= done;
    failed_ = true;
    return false;
  }
  pending_size_ = 0;
  failed_ = false;
  return true;
}

// A retry after a failed open or write tries the file again.
bool FilePrinter::ready() {
  if (fd_ < 0 && name_[0] != '\0') open_file();
  if (fd_ < 0) return false;
  return !failed_ || flush();
}

std::uint8_t FilePrinter::status() { return ready() ? printer_status::Ready : printer_status::IoError; }

std::uint8_t FilePrinter::send(std::uint8_t byte) {
  if (!ready()) return printer_status::IoError;
  if (pending_size_ == pending_.size() && !flush()) return printer_status::IoError;
  pending_[pending_size_++] = byte;
  return printer_status::Ready;
}

std::uint8_t FilePrinter::close() {
  if (name_[0] == '\0') return printer_status::Ready;
  if (!ready() || !flush()) return printer_status::IoError;
  abandon();
  return printer_status::Ready;
}

void FilePrinter::abandon() {
  if (fd_ >= 0) {
    if (!failed_) flush();
    ::close(fd_);
  }
  fd_ = -1;
  failed_ = false;
  pending_size_ = 0;
  name_[0] = '\0';
}

}  // namespace temperix
