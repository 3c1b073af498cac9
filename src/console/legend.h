#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "console/legend_tables.h"
#include "platform/screen.h"

namespace temperix {

// The key-legend panel at the right of the upper frame.
class Legend {
 public:
  explicit Legend(Screen& screen);

  // A screen's own legend: drawn steady, remembered as the context.
  void show_context(std::uint16_t context);
  void show_entry(std::size_t entry);
  // The refusal flash: the key names of the current context blink.
  void flash();
  // On the first key after a refusal.
  void restore();
  [[nodiscard]] bool flashing() const { return flashing_; }

  void show_viewer_keys();
  void hide_down_keys();
  void hide_up_keys();
  // Writes the last page letter into the index-page entry and returns it.
  std::uint8_t set_page_letter(std::uint16_t page_count);

  // Start-up: the title and the permanent F1 and Esc entries.
  void draw_permanent();

  [[nodiscard]] std::uint16_t context() const { return context_; }
  void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }

 private:
  void draw_set(std::uint16_t context);
  void draw_entry(std::size_t entry);

  Screen& screen_;
  std::array<std::array<std::uint8_t, 10>, kLegendEntries.size()> texts_{};
  std::uint16_t context_ = 0;
  std::uint8_t attribute_ = 0x07;
  bool flashing_ = false;
};

}  // namespace temperix
