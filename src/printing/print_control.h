#pragma once
#include <cstdint>

#include "console/console.h"
#include "model/print_channel.h"
#include "model/printer_setup.h"
#include "printing/print_box.h"

namespace temperix {

// The operator's dialogs around a print job on the full screen: the print
// box, the paper prompt, the not-ready alarm and the choice between printing
// on and giving up, Esc noticed between document bytes.
class PrintControl final : public PrintChannel {
 public:
  PrintControl(Console& console, const PrinterSetup& setup) : PrintChannel(console.platform.printer, setup), console_(console) {}

  // A key came while printing: Esc offers to stop, anything else is dropped.
  void poll_stop_key();
  void printer_not_ready() override;
  void ask_again_or_exit();
  void show_print_box(PrintPair pair);
  void prepare_paper(std::string_view queue = {}) override;
  void show_printing() override { show_print_box(PrintPair::Printing); }
  void poll_stop() override;
  void document_unavailable(std::uint16_t index) override;
  void layout_refused(const SheetLayoutCheck& layout) override;
  void job_ended(const JobReport& report, PrintDestination destination) override;
  void clear_areas() override;

 private:
  Console& console_;
  // The printer not ready is a file that found the disk full.
  bool disk_full_ = false;
};

}  // namespace temperix
