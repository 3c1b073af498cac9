#include "printing/print_box.h"

#include <array>
#include <string_view>

#include "console/attributes.h"
#include "console/box_drawing.h"

namespace temperix {
namespace {

constexpr int kTop = 5;
constexpr int kBottom = 11;
constexpr int kLeft = 19;
constexpr int kInnerWidth = 30;
constexpr int kTextColumn = 22;
constexpr int kBannerRow = 3;

struct TextPair {
  std::string_view upper;
  std::string_view lower;
};

// Indexed by PrintPair; 26 characters each.
constexpr std::array<TextPair, 3> kPairs{{
    {"         PRINTING         ", "     Press ESC to STOP    "},
    {"  A: Begin PRINTING again ", "  B: EXIT from printing   "},
    {"Prepare PAPER for Printing", "   Press \x11\xc4\xd9 when ready   "},
}};

constexpr std::string_view kWaitBanner = " WAIT FOR PRINTER TO STOP ";
constexpr std::string_view kNotReadyBanner = " PRINTER NOT READY ";

void put_string(Screen& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attribute);
}

}  // namespace

void draw_print_box(Screen& screen, PrintPair pair, PrintBanner banner) {
  draw_box(screen, {kTop, kLeft, kBottom, kLeft + kInnerWidth + 1}, kDoubleAcross, attr::Bright);
  const TextPair& texts = kPairs[static_cast<std::size_t>(pair)];
  put_string(screen, 7, kTextColumn, texts.upper, attr::Bright);
  put_string(screen, 9, kTextColumn, texts.lower, attr::Bright);
  if (banner == PrintBanner::WaitForPrinter) put_string(screen, kBannerRow, 22, kWaitBanner, attr::Reverse);
  if (banner == PrintBanner::NotReady) put_string(screen, kBannerRow, 25, kNotReadyBanner, attr::PrintScreen);
}

}  // namespace temperix
