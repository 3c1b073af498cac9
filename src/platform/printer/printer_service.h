#pragma once
#include <array>
#include <cstdint>

#include "platform/printer.h"
#include "platform/printer/device_printer.h"
#include "platform/printer/file_printer.h"
#if TEMPERIX_HAVE_SPOOLER
#include "platform/printer/spooler_printer.h"
#endif

namespace temperix {

// Where the printer service looks, in this order.
struct PrinterPlaces {
  const char* usb_device = "/dev/usb/lp";    // + the printer number
  const char* parallel_device = "/dev/lp";   // + the printer number
  bool use_spooler = true;
  const char* spooler_server = "";           // empty: the system's own
  const char* file_directory = ".";          // LPT<number + 1>.TXT goes here
};

enum class PrinterBackend : std::uint8_t { None, Device, Spooler, File };

// The PC printer service for printer n: a printer device if one opens, else
// the print spooler if it has destination n, else a text file. Chosen again
// at the start of every job, so that a printer plugged in meanwhile is used.
class PrinterService final : public Printer {
 public:
  explicit PrinterService(PrinterPlaces places = {}) : places_(places) {}

  void begin_job(std::uint16_t printer) override;
  std::uint8_t send(std::uint16_t printer, std::uint8_t byte) override;
  std::uint8_t status(std::uint16_t printer) override;
  std::uint8_t end_job(std::uint16_t printer) override;
  void abandon_job(std::uint16_t printer) override;

  [[nodiscard]] PrinterBackend backend() const { return backend_; }
  // The device or file in use, or the spooler's destination.
  [[nodiscard]] const char* where() const { return where_.data(); }

 private:
  void choose(std::uint16_t printer);

  PrinterPlaces places_;
  PrinterBackend backend_ = PrinterBackend::None;
  std::array<char, 512> where_{};
  DevicePrinter device_;
  FilePrinter file_;
#if TEMPERIX_HAVE_SPOOLER
  SpoolerPrinter spooler_{places_.spooler_server};
#endif
};

}  // namespace temperix
