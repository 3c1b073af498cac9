#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "console/attributes.h"
#include "console/display_string.h"
#include "platform/screen.h"

namespace temperix {

// Regions of the fixed frame.
inline constexpr Rect kWorkArea{1, 2, 17, 66};
inline constexpr Rect kLegendArea{3, 69, 14, 78};
inline constexpr int kHeadlineRow = 21;
inline constexpr int kCaptionRow = 22;
inline constexpr int kTypeRow = 20;

class HitMap;

enum class StatusLine : std::uint8_t { Person = 0, ProfileChoices = 1, ViewPrintGraph = 2, Headline = 3 };

// The text screen: put_text with its inline codes, the frame, the window
// clears and the status lines of the lower box.
class TextScreen {
 public:
  // Clearing the work area takes away the places it offered to `places`.
  explicit TextScreen(Screen& screen, HitMap* places = nullptr) : screen_(screen), places_(places) {}

  // Characters past `last_column` take their column but are not drawn.
  TextEnd put_text(int row, Bytes text, int last_column = kScreenColumns - 1);
  TextEnd put_text(int row, std::string_view text) { return put_text(row, as_bytes(text)); }
  // Prints `text` once per row from `first_row`, each line ended by CR.
  void put_block(int first_row, std::string_view lines);

  void clear_work_area();
  void clear_legend_area();
  void draw_frame();
  void draw_indicator_box();

  void show_status_line(StatusLine selector, int row);
  // The caption of a document page: blanks row 22 from text_column and prints it there.
  void show_caption(Bytes caption);
  // Builds the person line from two CR-ended names and shows it on row 21.
  void set_person_line(Bytes first_name, Bytes last_name);
  // Blanks columns 1-66 of a status row, keeping text_column.
  void blank_status_row(int row);

  [[nodiscard]] std::uint8_t text_column() const { return text_column_; }
  void set_text_column(std::uint8_t column) { text_column_ = column; }
  [[nodiscard]] int status_row() const { return status_row_; }

  [[nodiscard]] Screen& screen() { return screen_; }

 private:
  static constexpr std::size_t kPersonLineSize = 1 + 65 + 1;

  void draw_border(int row, std::uint8_t across, std::uint8_t left, std::uint8_t middle, std::uint8_t right);
  void draw_sides(int row, std::uint8_t side);

  Screen& screen_;
  HitMap* places_;
  std::uint8_t text_column_ = 2;
  int status_row_ = kHeadlineRow;
  std::array<std::uint8_t, kPersonLineSize> person_line_{};
};

}  // namespace temperix
