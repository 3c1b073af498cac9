#pragma once
#include <cstdint>

#include "console/console.h"
#include "printing/print_box.h"
#include "printing/printer_setup.h"

namespace temperix {

// The printer channel and the operator's dialogs around a print job. Every
// stop decision clears print_continue; the job checks it after each step
// that can show a dialog.
class PrintControl {
 public:
  PrintControl(Console& console, const PrinterSetup& setup) : console_(console), setup_(setup) {}

  // Sends one byte; `position` moves on by one when it went through. On a
  // not-ready printer the alarm comes up and, on A, the same byte goes again.
  void send_char(std::uint8_t byte, std::uint16_t& position);
  bool send_char(std::uint8_t byte);
  void wait_printer_ready();
  // A key came while printing: Esc offers to stop, anything else is dropped.
  void poll_stop_key();
  void printer_not_ready();
  void ask_again_or_exit();
  void show_print_box(PrintPair pair);
  // The paper prompt; for a print queue, which feeds its own paper, the same
  // box and keys name the queue instead.
  void prepare_paper(std::string_view queue = {});
  // Hands the finished job on, with the alarm and a new try while that fails;
  // a job given up there is dropped.
  void end_job();
  void clear_areas();

  [[nodiscard]] std::uint16_t printer_number() const { return setup_.printer_number(); }
  [[nodiscard]] Printer& printer() { return console_.platform.printer; }

  std::uint8_t print_continue = 1;
  std::uint8_t printer_ready = 1;
  std::uint8_t between_sheets = 0;
  // Bytes that went through in the job in hand.
  std::uint32_t bytes_out = 0;

 private:
  Console& console_;
  const PrinterSetup& setup_;
  // The printer not ready is a file that found the disk full.
  bool disk_full_ = false;
};

}  // namespace temperix
