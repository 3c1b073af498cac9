#pragma once
#include "platform/printer.h"
#include "model/class_report.h"
#include "model/printer_setup.h"
#include "model/report_sheets.h"

namespace temperix {

struct ReportPrinted {
  // Where the sheets went, as the printer service names it once the job has
  // ended; or why nothing could print.
  PrintTarget target;
  std::size_t sheets = 0;
  bool finished = false;
};

// The class report printed without a screen, as the command line and a
// second front end print it: to where the printer service sends printer
// n's jobs, with no paper prompts, and given up at the first byte the
// printer does not take.
ReportPrinted print_class_report(Printer& printer, const PrinterSetup& setup, ClassReport& report);

}  // namespace temperix
