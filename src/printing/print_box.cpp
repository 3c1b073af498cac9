#include "printing/print_box.h"

#include <array>
#include <string_view>

#include "console/attributes.h"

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

void put_border(Screen& screen, int row, std::uint8_t left, std::uint8_t across, std::uint8_t right) {
  screen.put(row, kLeft, left, attr::Bright);
  for (int i = 1; i <= kInnerWidth; ++i) screen.put(row, kLeft + i, across, attr::Bright);
  screen.put(row, kLeft + kInnerWidth + 1, right, attr::Bright);
}

}  // namespace

void draw_print_box(Screen& screen, PrintPair pair, PrintBanner banner) {
  put_border(screen, kTop, 0xD5, 0xCD, 0xB8);
  for (int row = kTop + 1; row < kBottom; ++row) put_border(screen, row, 0xB3, ' ', 0xB3);
  put_border(screen, kBottom, 0xD4, 0xCD, 0xBE);
  const TextPair& texts = kPairs[static_cast<std::size_t>(pair)];
  put_string(screen, 7, kTextColumn, texts.upper, attr::Bright);
  put_string(screen, 9, kTextColumn, texts.lower, attr::Bright);
  if (banner == PrintBanner::WaitForPrinter) put_string(screen, kBannerRow, 22, kWaitBanner, attr::Reverse);
  if (banner == PrintBanner::NotReady) put_string(screen, kBannerRow, 25, kNotReadyBanner, attr::PrintScreen);
}

}  // namespace temperix
