#include "model/report_sheets.h"

#include "model/sheet_footer.h"
#include "model/sheet_layout.h"

namespace temperix {
namespace {

class SheetWriter {
 public:
  SheetWriter(const PrinterSetup& setup, SheetOutput& out) : setup_(setup), out_(out) {}

  bool line_end() {
    if (!out_.send('\r')) return false;
    return !setup_.line_feed() || out_.send('\n');
  }
  bool text_line(std::string_view text) {
    if (!text.empty()) {
      for (std::uint8_t i = 0; i < setup_.left_margin(); ++i)
        if (!out_.send(' ')) return false;
      for (const char c : text)
        if (!out_.send(static_cast<std::uint8_t>(c))) return false;
    }
    return line_end();
  }
  bool empty_lines(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (!line_end()) return false;
    return true;
  }

 private:
  const PrinterSetup& setup_;
  SheetOutput& out_;
};

}  // namespace

std::size_t sheet_body_lines(const PrinterSetup& setup) {
  // A set-up with no room for a body still gets the heading and a line.
  return setup.last_body_line() > setup.top_margin() + ClassReport::kHeadingLines
             ? static_cast<std::size_t>(setup.last_body_line() - setup.top_margin())
             : ClassReport::kHeadingLines + 1;
}

std::size_t print_report_sheets(ClassReport& report, const PrinterSetup& setup, SheetOutput& out) {
  SheetWriter w(setup, out);
  const std::size_t body = sheet_body_lines(setup);
  const std::size_t sheets = report.sheet_count(body);
  SheetFooter footer;
  footer.build_titled("Class report", report.calendar_date(), static_cast<std::uint16_t>(sheets));
  const std::size_t per_sheet = body - ClassReport::kHeadingLines;
  const std::size_t lines = report.line_count();
  std::size_t next = 0;
  for (std::size_t sheet = 1; sheet <= sheets; ++sheet) {
    if (sheet > 1 && !out.next_sheet()) return sheet - 1;
    if (!w.empty_lines(setup.top_margin()) || !w.text_line(report.heading(sheet, sheets)) || !w.line_end())
      return sheet - 1;
    for (std::size_t k = 0; k < per_sheet; ++k, ++next)
      if (!w.text_line(next < lines ? report.line(next) : std::string_view{})) return sheet - 1;
    const auto notice = footer.line(static_cast<std::uint16_t>(sheet));
    const std::string_view footer_text(reinterpret_cast<const char*>(notice.data()), notice.size());
    if (!w.empty_lines(setup.bottom_margin()) || !w.text_line(footer_text) || !w.empty_lines(2)) return sheet - 1;
    out.sheet_done();
  }
  return sheets;
}



namespace {

// The report's bytes through the channel: its dialogs, and the stop key.
class ChannelOutput final : public SheetOutput {
 public:
  ChannelOutput(PrintChannel& channel, const PrinterSetup& setup, bool fed_by_hand)
      : channel_(channel), setup_(setup), fed_by_hand_(fed_by_hand) {}
  bool send(std::uint8_t byte) override {
    if (!channel_.send_char(byte)) return false;
    channel_.poll_stop();
    return channel_.print_continue != 0;
  }
  void sheet_done() override {
    channel_.printer().end_sheet(channel_.printer_number());
    ++sheets;
  }
  bool next_sheet() override {
    if (!setup_.sheet_pause() || !fed_by_hand_) return true;
    channel_.clear_areas();
    channel_.between_sheets = 1;
    channel_.prepare_paper();
    channel_.between_sheets = 0;
    if (channel_.print_continue == 0) return false;
    channel_.clear_areas();
    channel_.show_printing();
    return true;
  }

  int sheets = 0;

 private:
  PrintChannel& channel_;
  const PrinterSetup& setup_;
  bool fed_by_hand_;
};

// As a profile's sheets are checked: too few lines a sheet, or more than
// twice the sheets of the built-in layout.
SheetLayoutCheck check_report_layout(const PrinterSetup& setup, const ClassReport& report) {
  SheetLayoutCheck check;
  check.body_lines = setup.last_body_line() - setup.top_margin();
  if (check.body_lines < kFewestBodyLines) {
    check.fault = SheetLayoutCheck::Fault::TooFewLines;
    return check;
  }
  check.sheets = static_cast<std::uint32_t>(report.sheet_count(sheet_body_lines(setup)));
  check.built_in_sheets = static_cast<std::uint32_t>(report.sheet_count(sheet_body_lines(PrinterSetup{})));
  if (check.sheets > kMostSheetsTimes * check.built_in_sheets) check.fault = SheetLayoutCheck::Fault::TooManySheets;
  return check;
}

}  // namespace

void print_class_report(PrintChannel& channel, const PrinterSetup& setup, ClassReport& report) {
  channel.printer_ready = 1;
  channel.print_continue = 1;
  channel.bytes_out = 0;
  if (const SheetLayoutCheck layout = check_report_layout(setup, report);
      layout.fault != SheetLayoutCheck::Fault::None) {
    channel.clear_areas();
    channel.layout_refused(layout);
    return;
  }
  Printer& printer = channel.printer();
  const std::uint16_t number = channel.printer_number();
  const PrintTarget target = printer.begin_job(number, kClassReportTitle);
  if (target.destination == PrintDestination::Device) channel.prepare_paper();
  if (target.destination == PrintDestination::Spooler) channel.prepare_paper(target.name);
  ChannelOutput out(channel, setup, target.destination == PrintDestination::Device);
  bool printed = false;
  if (target.destination != PrintDestination::None && channel.print_continue != 0) {
    channel.wait_printer_ready();
    if (channel.print_continue != 0) {
      channel.show_printing();
      const std::size_t sheets = print_report_sheets(report, setup, out);
      printed = channel.print_continue != 0 && sheets == report.sheet_count(sheet_body_lines(setup));
    }
  }
  JobOutcome outcome = JobOutcome::GivenUp;
  if (printed) {
    channel.end_job();
    if (channel.print_continue != 0) outcome = JobOutcome::Finished;
  } else {
    printer.abandon_job(number);
  }
  channel.clear_areas();
  const PrintTarget ended = printer.target();
  channel.job_ended(JobReport(ended, outcome, out.sheets, channel.bytes_out != 0), ended.destination);
}

}  // namespace temperix
