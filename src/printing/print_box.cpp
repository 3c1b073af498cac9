#include "printing/print_box.h"

#include <array>
#include <string_view>

#include "console/attributes.h"
#include "console/box_drawing.h"
#include "console/choice_places.h"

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

constexpr std::size_t kTextWidth = 26;

// Indexed by PrintPair; the Destination pair's first line is made from the name.
constexpr std::array<TextPair, 4> kPairs{{
    {"         PRINTING         ", "     Press ESC to STOP    "},
    {"  A: Begin PRINTING again ", "  B: EXIT from printing   "},
    {"Prepare PAPER for Printing", "   Press \x11\xc4\xd9 when ready   "},
    {"", "   Press \x11\xc4\xd9 when ready   "},
}};

constexpr std::string_view kPrintTo = "Print to ";
constexpr std::string_view kCut = "...";

// A queue's name may hold any bytes; the screen shows only ASCII as such.
using Line = std::array<char, kTextWidth>;
Line destination_line(std::string_view name) {
  Line text{};
  std::array<char, kTextWidth> words{};
  std::size_t n = 0;
  for (char c : kPrintTo) words[n++] = c;
  const std::size_t room = kTextWidth - n;
  const bool cut = name.size() > room;
  const std::size_t shown = cut ? room - kCut.size() : name.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    words[n++] = b > 0x20 && b < 0x7F ? name[i] : '?';
  }
  if (cut)
    for (char c : kCut) words[n++] = c;
  const std::size_t left = (kTextWidth - n) / 2;
  text.fill(' ');
  for (std::size_t i = 0; i < n; ++i) text[left + i] = words[i];
  return text;
}

constexpr std::string_view kWaitBanner = " WAIT FOR PRINTER TO STOP ";
constexpr std::string_view kNotReadyBanner = " PRINTER NOT READY ";
constexpr std::string_view kDiskFullBanner = " THE DISK IS FULL ";

void put_string(Screen& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attribute);
}

}  // namespace

void offer_print_box_choices(HitMap& places, PrintPair pair) {
  const TextPair& texts = kPairs[static_cast<std::size_t>(pair)];
  offer_choices(places, kPrintBoxInside, 7, kTextColumn, as_bytes(texts.upper), 'A', 'B');
  offer_choices(places, kPrintBoxInside, 9, kTextColumn, as_bytes(texts.lower), 'A', 'B');
}

void draw_print_box(Screen& screen, PrintPair pair, PrintBanner banner, std::string_view destination) {
  draw_box(screen, {kTop, kLeft, kBottom, kLeft + kInnerWidth + 1}, kDoubleAcross, attr::Bright);
  const TextPair& texts = kPairs[static_cast<std::size_t>(pair)];
  if (pair == PrintPair::Destination) {
    const Line named = destination_line(destination);
    put_string(screen, 7, kTextColumn, std::string_view(named.data(), named.size()), attr::Bright);
  } else {
    put_string(screen, 7, kTextColumn, texts.upper, attr::Bright);
  }
  put_string(screen, 9, kTextColumn, texts.lower, attr::Bright);
  if (banner == PrintBanner::WaitForPrinter) put_string(screen, kBannerRow, 22, kWaitBanner, attr::Reverse);
  if (banner == PrintBanner::NotReady) put_string(screen, kBannerRow, 25, kNotReadyBanner, attr::PrintScreen);
  if (banner == PrintBanner::DiskFull) put_string(screen, kBannerRow, 26, kDiskFullBanner, attr::PrintScreen);
}

}  // namespace temperix
