#pragma once
#include <cstdint>

#include "platform/screen.h"

namespace temperix {

// The three texts the print box can carry.
enum class PrintPair : std::uint8_t { Printing, AgainOrExit, Paper };

// What the row above the box says.
enum class PrintBanner : std::uint8_t { None, WaitForPrinter, NotReady };

// Draws the frame on rows 5-11, columns 19-50, the pair on rows 7 and 9 and
// the banner on row 3, cell by cell over whatever is there.
void draw_print_box(Screen& screen, PrintPair pair, PrintBanner banner);

// Inside the frame, where the pair stands.
inline constexpr Rect kPrintBoxInside{6, 20, 10, 49};

}  // namespace temperix
