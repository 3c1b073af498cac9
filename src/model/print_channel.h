#pragma once
#include <cstdint>
#include <string_view>

#include "model/job_report.h"
#include "model/printer_setup.h"
#include "model/sheet_layout.h"
#include "platform/printer.h"

namespace temperix {

// The printer as a print job sees it: bytes sent with the rule for a printer
// that is not ready (the person is asked, and on "again" the same byte goes
// once more), and the person's side of the job, which each front end gives.
// Every stop decision clears print_continue; the job checks it after each
// step that can ask.
class PrintChannel {
 public:
  PrintChannel(Printer& printer, const PrinterSetup& setup) : printer_(printer), setup_(setup) {}
  virtual ~PrintChannel() = default;
  PrintChannel(const PrintChannel&) = delete;
  PrintChannel& operator=(const PrintChannel&) = delete;

  // Sends one byte; `position` moves on by one when it went through. A byte
  // that went out but left trouble behind goes again on "again".
  void send_char(std::uint8_t byte, std::uint16_t& position);
  bool send_char(std::uint8_t byte);
  void wait_printer_ready();
  // Hands the finished job on, with the alarm and a new try while that
  // fails; a job given up there is dropped.
  void end_job();

  [[nodiscard]] std::uint16_t printer_number() const { return setup_.printer_number(); }
  [[nodiscard]] Printer& printer() { return printer_; }

  // --- the person's side
  // The alarm of a printer that is not ready: print_continue from the answer.
  virtual void printer_not_ready() = 0;
  // The paper prompt; for a print queue, which feeds its own paper, the
  // same question names the queue instead. print_continue from the answer.
  virtual void prepare_paper(std::string_view queue = {}) = 0;
  // The job is under way.
  virtual void show_printing() = 0;
  // A document byte went out: a key may stop the job.
  virtual void poll_stop() = 0;
  // The document of `index` cannot be read; nothing was printed.
  virtual void document_unavailable(std::uint16_t index) = 0;
  // PRINTER.INT's layout is not worth printing; nothing was sent.
  virtual void layout_refused(const SheetLayoutCheck& layout) = 0;
  // The job is over: where the sheets went, or why none did.
  virtual void job_ended(const JobReport& report, PrintDestination destination) = 0;
  // Before and after each dialog, what the front end shows of the job goes.
  virtual void clear_areas() {}

  std::uint8_t print_continue = 1;
  std::uint8_t printer_ready = 1;
  std::uint8_t between_sheets = 0;
  // Bytes that went through in the job in hand.
  std::uint32_t bytes_out = 0;

 private:
  Printer& printer_;
  const PrinterSetup& setup_;
};

}  // namespace temperix
