#pragma once
#include <cstdint>

namespace temperix {

// A printer device node (/dev/usb/lpN or /dev/lpN), written byte by byte
// with the driver's abort-on-error mode so that trouble comes back as an
// error instead of an endless wait.
class DevicePrinter {
 public:
  explicit DevicePrinter(int timeout_ms = 10'000) : timeout_ms_(timeout_ms) {}
  ~DevicePrinter() { close(); }
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  // False when the node is missing or cannot be opened for writing.
  bool open(const char* path, bool usb);
  void close();
  [[nodiscard]] bool is_open() const { return fd_ >= 0; }

  // A byte that cannot go out within the time-out is a time-out.
  std::uint8_t send(std::uint8_t byte);
  std::uint8_t status();

 private:
  int fd_ = -1;
  bool usb_ = false;
  int timeout_ms_;
};

}  // namespace temperix
