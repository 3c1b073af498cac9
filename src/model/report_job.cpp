#include "model/report_job.h"

#include "model/report_sheets.h"

namespace temperix {
namespace {

class PrinterOutput final : public SheetOutput {
 public:
  PrinterOutput(Printer& printer, std::uint16_t number) : printer_(printer), number_(number) {}
  bool send(std::uint8_t byte) override { return !printer_not_ready(printer_.send(number_, byte)); }
  void sheet_done() override { printer_.end_sheet(number_); }

 private:
  Printer& printer_;
  std::uint16_t number_;
};

}  // namespace

ReportPrinted print_class_report(Printer& printer, const PrinterSetup& setup, ClassReport& report) {
  ReportPrinted done;
  const std::uint16_t number = setup.printer_number();
  done.target = printer.begin_job(number, kClassReportTitle);
  if (done.target.destination == PrintDestination::None) return done;
  PrinterOutput out(printer, number);
  const bool ready = !printer_not_ready(printer.status(number));
  const std::size_t wanted = report.sheet_count(sheet_body_lines(setup));
  done.sheets = ready ? print_report_sheets(report, setup, out) : 0;
  done.finished = ready && done.sheets == wanted && !printer_not_ready(printer.end_job(number));
  if (!done.finished) printer.abandon_job(number);
  done.target = printer.target();
  return done;
}

}  // namespace temperix
