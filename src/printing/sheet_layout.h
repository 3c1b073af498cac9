#pragma once
#include <cstdint>

#include "printing/printer_setup.h"

namespace temperix {

// Whether the set-up's sheets are worth printing. PRINTER.INT may come from
// anyone who shares the directory, and extreme margins in it turn a profile
// of six sheets into hundreds, each with a line or two of text.
struct SheetLayoutCheck {
  enum class Fault : std::uint8_t { None, TooFewLines, TooManySheets };
  Fault fault = Fault::None;
  int body_lines = 0;
  std::uint32_t sheets = 0;
  std::uint32_t built_in_sheets = 0;
};

// Ten body lines hold the first sheet's header with its empty line and as
// many lines of the profile again, so that no first sheet is its header
// alone; any paper a printer feeds holds more (an A6 card, 35 lines at six
// to the inch, has 24 body lines with the built-in margins).
inline constexpr int kFewestBodyLines = 10;
// Against the built-in layout for the same document.
inline constexpr std::uint32_t kMostSheetsTimes = 2;

// The sheets a document of `lines` line ends takes, as the job breaks them.
std::uint32_t sheets_for(const PrinterSetup& setup, std::uint32_t lines);
SheetLayoutCheck check_sheet_layout(const PrinterSetup& setup, std::uint32_t lines);

}  // namespace temperix
