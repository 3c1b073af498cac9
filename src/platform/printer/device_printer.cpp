#include "platform/printer/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/printer.h"
#include "platform/printer/pc_status.h"

namespace temperix {
namespace {

long long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

constexpr int kPollMs = 20;

}  // namespace

bool DevicePrinter::open(const char* path, bool usb) {
  close();
  fd_ = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  usb_ = usb;
  // Not every driver knows it; the status read still tells what is wrong.
  ::ioctl(fd_, LPABORT, 1);
  return true;
}

void DevicePrinter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::uint8_t DevicePrinter::send(std::uint8_t byte) {
  if (fd_ < 0) return printer_status::IoError;
  const long long deadline = now_ms() + timeout_ms_;
  for (;;) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return printer_status::Ready;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return write_error_status(errno);
    if (now_ms() >= deadline) return printer_status::TimeOut;
    // Some drivers always poll ready; the sleep keeps that from spinning.
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, kPollMs) > 0) {
      const timespec pause{0, kPollMs * 1'000'000L / 4};
      ::nanosleep(&pause, nullptr);
    }
  }
}

std::uint8_t DevicePrinter::status() {
  if (fd_ < 0) return printer_status::IoError;
  int bits = 0;
  // A node that is not a printer port has no status to give: it takes bytes.
  if (::ioctl(fd_, LPGETSTATUS, &bits) != 0) return printer_status::Ready;
  return usb_ ? usb_port_status(bits) : parallel_port_status(bits);
}

}  // namespace temperix
