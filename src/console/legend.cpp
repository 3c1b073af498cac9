#include "console/legend.h"

#include "console/attributes.h"

namespace temperix {
namespace {
constexpr int kLegendColumn = 69;
constexpr std::size_t kKeyNameWidth = 5;
constexpr std::size_t kEntryWidth = 10;
constexpr std::size_t kPermanentEntries[] = {7, 8};  // F1 Help, Esc Exit
}  // namespace

Legend::Legend(Screen& screen) : screen_(screen) {
  for (std::size_t e = 0; e < kLegendEntries.size(); ++e)
    for (std::size_t i = 0; i < 10; ++i) texts_[e][i] = static_cast<std::uint8_t>(kLegendEntries[e].text[i]);
}

void Legend::draw_entry(std::size_t entry) {
  const std::size_t width = flashing_ ? kKeyNameWidth : texts_[entry].size();
  for (std::size_t i = 0; i < width; ++i)
    screen_.put(kLegendEntries[entry].row, kLegendColumn + static_cast<int>(i), texts_[entry][i], attribute_);
}

void Legend::draw_set(std::uint16_t context) {
  if (context >= kLegendSets.size()) return;
  for (std::uint16_t entry : kLegendSets[context]) {
    if (entry == kLegendSetEnd) break;
    draw_entry(entry);
  }
}

void Legend::show_entry(std::size_t entry) { draw_entry(entry); }

void Legend::show_context(std::uint16_t context) {
  attribute_ = attr::Normal;
  flashing_ = false;
  draw_set(context);
  context_ = context;
}

void Legend::flash() {
  attribute_ = attr::Blinking;
  flashing_ = true;
  draw_set(context_);
  attribute_ = attr::Normal;
}

void Legend::restore() {
  attribute_ = attr::Normal;
  draw_set(context_);
  flashing_ = false;
}

void Legend::show_viewer_keys() {
  attribute_ = attr::Normal;
  context_ = legend::ViewerMiddle;
  draw_set(context_);
}

void Legend::hide_down_keys() {
  attribute_ = attr::Hidden;
  draw_set(legend::ViewerTop);
  context_ = legend::ViewerBottom;
  attribute_ = attr::Normal;
}

void Legend::hide_up_keys() {
  attribute_ = attr::Hidden;
  draw_set(legend::ViewerBottom);
  context_ = legend::ViewerTop;
  attribute_ = attr::Normal;
}

std::uint8_t Legend::set_page_letter(std::uint16_t page_count) {
  const auto letter = static_cast<std::uint8_t>(page_count + 0x3F);
  texts_[kPageLetterEntry][3] = letter;
  return letter;
}

void Legend::draw_permanent() {
  attribute_ = attr::Normal;
  draw_entry(kTitleEntry);
  draw_set(legend::ViewerFits);
}

// Drawn, and not hidden: the entry's ten characters are in their cells and
// its key name is not in the hidden attribute.
bool Legend::on_screen(std::size_t entry) const {
  for (std::size_t i = 0; i < kEntryWidth; ++i) {
    const Cell cell = screen_.read(kLegendEntries[entry].row, kLegendColumn + static_cast<int>(i));
    if (cell.ch != texts_[entry][i] || (i < kKeyNameWidth && cell.attr == attr::Hidden)) return false;
  }
  return true;
}

template <typename F>
void Legend::for_each_live_entry(F&& found) const {
  auto visit = [&](std::size_t entry) {
    return kLegendEntries[entry].key.scan != 0 && on_screen(entry) && found(kLegendEntries[entry]);
  };
  if (context_ < kLegendSets.size()) {
    for (std::uint16_t entry : kLegendSets[context_]) {
      if (entry == kLegendSetEnd) break;
      if (visit(entry)) return;
    }
  }
  for (std::size_t entry : kPermanentEntries)
    if (visit(entry)) return;
}

std::optional<Key> Legend::key_at(int row, int column) const {
  if (column < kLegendColumn || column >= kLegendColumn + static_cast<int>(kEntryWidth)) return std::nullopt;
  std::optional<Key> key;
  for_each_live_entry([&](const LegendEntry& entry) {
    if (entry.row == row) key = entry.key;
    return key.has_value();
  });
  return key;
}

bool Legend::offers(std::uint8_t scan_code) const {
  bool offered = false;
  for_each_live_entry([&](const LegendEntry& entry) { return offered = entry.key.scan == scan_code; });
  return offered;
}

}  // namespace temperix
