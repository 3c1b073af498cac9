#include "printing/sheet_layout.h"

#include "printing/sheet_header.h"

namespace temperix {

std::uint32_t sheets_for(const PrinterSetup& setup, std::uint32_t lines) {
  const int first_body_line = setup.top_margin() + 1;
  std::uint32_t sheets = 1;
  int line = first_body_line + static_cast<int>(SheetHeader::kLines) + 1;
  for (std::uint32_t k = 0; k < lines; ++k) {
    if (++line <= setup.last_body_line()) continue;
    ++sheets;
    line = first_body_line;
  }
  return sheets;
}

SheetLayoutCheck check_sheet_layout(const PrinterSetup& setup, std::uint32_t lines) {
  SheetLayoutCheck check;
  check.body_lines = setup.last_body_line() - setup.top_margin();
  check.sheets = sheets_for(setup, lines);
  check.built_in_sheets = sheets_for(PrinterSetup{}, lines);
  if (check.body_lines < kFewestBodyLines)
    check.fault = SheetLayoutCheck::Fault::TooFewLines;
  else if (check.sheets > kMostSheetsTimes * check.built_in_sheets)
    check.fault = SheetLayoutCheck::Fault::TooManySheets;
  return check;
}

}  // namespace temperix
