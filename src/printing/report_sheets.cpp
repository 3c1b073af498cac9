#include "printing/report_sheets.h"

#include "printing/sheet_header.h"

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
  const std::size_t per_sheet = body - ClassReport::kHeadingLines;
  const std::size_t lines = report.line_count();
  std::size_t next = 0;
  for (std::size_t sheet = 1; sheet <= sheets; ++sheet) {
    if (sheet > 1 && !out.next_sheet()) return sheet - 1;
    if (!w.empty_lines(setup.top_margin()) || !w.text_line(report.heading(sheet, sheets)) || !w.line_end())
      return sheet - 1;
    for (std::size_t k = 0; k < per_sheet; ++k, ++next)
      if (!w.text_line(next < lines ? report.line(next) : std::string_view{})) return sheet - 1;
    if (!w.empty_lines(setup.bottom_margin()) || !w.text_line(kSheetFooter) || !w.empty_lines(2)) return sheet - 1;
    out.sheet_done();
  }
  return sheets;
}

}  // namespace temperix
