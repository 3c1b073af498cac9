#pragma once
#include <array>
#include <cstdint>

#include "console/console.h"
#include "model/help_text.h"

namespace temperix {

enum class ScrollState : std::uint8_t { AtTop = 0, Middle = 1, AtBottom = 2, NoScroll = 3 };

// The pop-up help window: unrolls over the middle of the screen, scrolls its
// topic with Up and Down, and puts back every cell it covered on Esc.
class HelpWindow final : public HelpOpener {
 public:
  explicit HelpWindow(Console& console) : console_(console) {}

  void open_help() override;
  [[nodiscard]] const HelpText& text() const { return text_; }

 private:
  static constexpr int kLeft = 5;
  static constexpr int kRight = 74;
  static constexpr int kWidth = kRight - kLeft + 1;
  static constexpr int kFirstTextRow = 9;
  static constexpr int kMaxTextRows = 9;

  using SavedRows = std::array<Cell, kWidth>;

  [[nodiscard]] int text_rows() const;
  [[nodiscard]] ScrollState scroll_state() const;
  void save_rows(int first, int last, SavedRows* into);
  void restore_row(int row, const SavedRows& from);
  void draw_rule(int row, std::uint8_t left, std::uint8_t middle, std::uint8_t right);
  void draw_sides(int row);
  void print_line(int row, std::uint16_t line);
  void unroll();
  void roll_up();
  void key_loop();
  void draw_key_column_labels();
  void draw_arrows(std::uint8_t attribute);
  void move_marker();
  void scroll_on();
  void scroll_back();

  Console& console_;
  HelpText text_;
  std::array<SavedRows, 3> header_save_{};   // rows 8-10
  std::array<SavedRows, 10> window_save_{};  // rows 11-20
  std::uint16_t top_line_ = 1;
  int marker_row_ = 0;  // 0: not drawn
  ScrollState drawn_state_ = ScrollState::NoScroll;
};

}  // namespace temperix
