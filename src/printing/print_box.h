#pragma once
#include <cstdint>
#include <string_view>

#include "console/hit_map.h"
#include "platform/screen.h"

namespace temperix {

// The texts the print box can carry. Destination is the paper prompt of a
// print queue, which names the queue in place of asking for paper.
enum class PrintPair : std::uint8_t { Printing, AgainOrExit, Paper, Destination };

// What the row above the box says. DiskFull stands for NotReady where the
// printer is a file that found no room.
enum class PrintBanner : std::uint8_t { None, WaitForPrinter, NotReady, DiskFull };

// Draws the frame on rows 5-11, columns 19-50, the pair on rows 7 and 9 and
// the banner on row 3, cell by cell over whatever is there. `destination`
// is the queue's name for the Destination pair: "Print to NAME", centred, a
// name too long for the box cut with "...".
void draw_print_box(Screen& screen, PrintPair pair, PrintBanner banner, std::string_view destination = {});

// Inside the frame, where the pair stands.
inline constexpr Rect kPrintBoxInside{6, 20, 10, 49};

// The choices of a pair that asks for them, where draw_print_box put them.
void offer_print_box_choices(HitMap& places, PrintPair pair);

}  // namespace temperix
