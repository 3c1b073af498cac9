#include "model/sheet_layout.h"

#include <cstdio>

#include "model/sheet_header.h"

namespace temperix {

SheetBody sheet_body(const PrinterSetup& setup) {
  return {static_cast<std::uint16_t>(setup.top_margin() + 1), setup.last_body_line(),
          static_cast<std::uint16_t>(SheetHeader::kLines + 1)};
}

std::string_view layout_refusal_reason(const SheetLayoutCheck& layout, std::span<char> into) {
  int n = 0;
  if (layout.fault == SheetLayoutCheck::Fault::TooFewLines)
    n = std::snprintf(into.data(), into.size(), "leaves %d lines of text a sheet, not %d or more",
                      layout.body_lines < 0 ? 0 : layout.body_lines, kFewestBodyLines);
  else
    n = std::snprintf(into.data(), into.size(), "would take %u sheets for the %u built in", layout.sheets,
                      layout.built_in_sheets);
  if (n < 0) return {};
  return {into.data(), static_cast<std::size_t>(n) < into.size() ? static_cast<std::size_t>(n) : into.size() - 1};
}

SheetLayoutCheck check_sheet_layout(const PrinterSetup& setup, std::span<const std::uint8_t> document,
                                    std::span<const std::uint16_t> page_starts) {
  SheetLayoutCheck check;
  check.body_lines = setup.last_body_line() - setup.top_margin();
  // Too few lines to walk is refused before the walk.
  if (check.body_lines < kFewestBodyLines) {
    check.fault = SheetLayoutCheck::Fault::TooFewLines;
    return check;
  }
  check.sheets = SheetWalk::sheets_of(document, page_starts, sheet_body(setup));
  check.built_in_sheets = SheetWalk::sheets_of(document, page_starts, sheet_body(PrinterSetup{}));
  if (check.sheets > kMostSheetsTimes * check.built_in_sheets) check.fault = SheetLayoutCheck::Fault::TooManySheets;
  return check;
}

}  // namespace temperix
