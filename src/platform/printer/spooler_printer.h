#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/printer/pc_status.h"

namespace temperix {

// The system's print spooler. A job's bytes are gathered in an anonymous
// file and handed over whole when it ends, as plain text at 10 characters
// and 6 lines to the inch with no margins of the spooler's own, so that a
// 66-line sheet is one page; a job given up is never handed over. libcups
// is loaded at the first question to the spooler that finds a server where
// the library would look for one; without it there is no spooler.
class SpoolerPrinter {
 public:
  // `server`: a host or socket path; empty for the system's own.
  explicit SpoolerPrinter(const char* server = "");
  ~SpoolerPrinter();
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  // Destination 0 is the default one, k the k-th by name. False when no
  // server answers or it has no such destination.
  bool choose(std::uint16_t number);
  void begin_job();
  std::uint8_t send(std::uint8_t byte);
  // The destination's live state, asked on a connection of its own; asked
  // again at most once a second while it is ready.
  std::uint8_t status();
  // Hands the job over; the job is kept when that fails.
  std::uint8_t submit();
  void abandon();

  // The chosen destination's name.
  [[nodiscard]] const char* destination() const { return destination_.data(); }

  // The state as the spooler gives it now.
  [[nodiscard]] SpoolerState ask_state();

  // How many of libcups's functions the spooler calls.
  static constexpr std::size_t kEntryCount = 14;

 private:
  bool flush();
  bool load();
  void* connect() const;

  void* library_ = nullptr;                   // dlopen's handle
  std::array<void*, kEntryCount> entries_{};  // laid out by spooler_printer.cpp

  std::array<char, 256> server_{};
  std::array<char, 256> destination_{};
  std::uint16_t number_ = 0;
  int job_fd_ = -1;
  bool write_failed_ = false;
  std::array<std::uint8_t, 4096> pending_{};
  std::size_t pending_size_ = 0;
  long long asked_at_ms_ = 0;
  std::uint8_t last_status_ = 0;
  bool asked_ = false;
};

}  // namespace temperix
