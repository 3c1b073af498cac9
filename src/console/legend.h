#pragma once
#include <array>
#include <cstdint>
#include <optional>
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

  // For the mouse: the key of the entry at a cell, and whether an entry for
  // a key is offered; only entries of the current context and the permanent
  // F1 and Esc count, and only while the screen shows them.
  [[nodiscard]] std::optional<Key> key_at(int row, int column) const;
  [[nodiscard]] bool offers(std::uint8_t scan_code) const;

 private:
  void draw_set(std::uint16_t context);
  void draw_entry(std::size_t entry);
  [[nodiscard]] bool on_screen(std::size_t entry) const;
  // Calls `found` for each entry that may be clicked, until it says stop.
  template <typename F>
  void for_each_live_entry(F&& found) const;

  Screen& screen_;
  std::array<std::array<std::uint8_t, 10>, kLegendEntries.size()> texts_{};
  std::uint16_t context_ = 0;
  std::uint8_t attribute_ = 0x07;
  bool flashing_ = false;
};

}  // namespace temperix
