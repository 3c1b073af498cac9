#include "platform/printer/pc_status.h"

#include <cerrno>

#include "platform/printer.h"

namespace temperix {
namespace {
// linux/lp.h
constexpr int kPortAck = 0x40;
constexpr int kPortPaperOut = 0x20;
constexpr int kPortSelect = 0x10;
constexpr int kPortNoError = 0x08;
constexpr int kPortKept = 0xF8;
constexpr int kPortFlipped = kPortAck | kPortNoError;
}  // namespace

std::uint8_t parallel_port_status(int register_bits) {
  return static_cast<std::uint8_t>((register_bits & kPortKept) ^ kPortFlipped);
}

std::uint8_t usb_port_status(int port_bits) {
  int status = printer_status::NotBusy;
  if ((port_bits & kPortPaperOut) != 0) status |= printer_status::OutOfPaper;
  if ((port_bits & kPortSelect) != 0) status |= printer_status::Selected;
  if ((port_bits & kPortNoError) == 0) status |= printer_status::IoError;
  return static_cast<std::uint8_t>(status);
}

std::uint8_t write_error_status(int error_number) {
  switch (error_number) {
    case ENOSPC: return printer_status::OutOfPaper;
    case EAGAIN: case ETIMEDOUT: case EBUSY: return printer_status::TimeOut;
    default: return printer_status::IoError;
  }
}

std::uint8_t spooler_status(const SpoolerState& state) {
  if (!state.server_answers || !state.destination_found) return printer_status::TimeOut;
  if (state.media_empty) return printer_status::OutOfPaper;
  if (state.stopped || !state.accepting) return printer_status::IoError;
  return printer_status::Ready;
}

}  // namespace temperix
