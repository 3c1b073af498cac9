#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "model/printer_setup.h"
#include "model/sheet_walk.h"

namespace temperix {

// The body of the set-up's sheets, as the document's walk over them takes it.
SheetBody sheet_body(const PrinterSetup& setup);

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

// What the person is told of a refused layout: this, then the reason.
inline constexpr std::string_view kLayoutRefused = "Nothing was printed: the layout in PRINTER.INT";
// The reason, written into `into` (the message box's width is enough).
std::string_view layout_refusal_reason(const SheetLayoutCheck& layout, std::span<char> into);

// The decoded document's sheets under the set-up, against the built-in set-up's.
SheetLayoutCheck check_sheet_layout(const PrinterSetup& setup, std::span<const std::uint8_t> document,
                                    std::span<const std::uint16_t> page_starts);

}  // namespace temperix
