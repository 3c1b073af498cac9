#pragma once
#include <cstdint>

namespace temperix {

// The PC printer status byte from what Linux and the spooler report.

// LPGETSTATUS of a parallel port: the status register, whose BUSY bit the
// port itself inverts; ACK and ERROR are flipped as the PC's service does.
[[nodiscard]] std::uint8_t parallel_port_status(int register_bits);
// LPGETSTATUS of a USB printer: only error, select and paper-out mean
// anything; such a printer is never reported busy.
[[nodiscard]] std::uint8_t usb_port_status(int port_bits);
// A write the driver refused, by errno.
[[nodiscard]] std::uint8_t write_error_status(int error_number);

// The live state of a spooler destination.
struct SpoolerState {
  bool server_answers = false;
  bool destination_found = false;
  bool stopped = false;
  bool accepting = true;
  bool media_empty = false;  // media-empty or media-needed among its reasons
};
[[nodiscard]] std::uint8_t spooler_status(const SpoolerState& state);

}  // namespace temperix
