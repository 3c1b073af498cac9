#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/cell_buffer.h"
#include "platform/terminal/byte_sink.h"
#include "platform/terminal/cell_style.h"

namespace temperix {

// Keeps a picture of what the terminal shows and sends only the difference:
// the shortest cursor move, the colour parameters that change, UTF-8 glyphs.
// Expects autowrap off, the screen's top-left corner at row 0, column 0.
class Renderer {
 public:
  Renderer() { invalidate(); }

  // The terminal's content is unknown (fresh, resized, resumed): the next
  // draw repaints every cell.
  void invalidate();
  void draw(const CellBuffer& cells, bool blink_visible, OutputBuffer& out);

  enum class ScrollWay : std::uint8_t { Up, Down };
  // Rows top..bottom of the cells have moved one row up or down, in some
  // columns at least. The next draw weighs the terminal's own scroll of those
  // rows across the whole width, plus mending what it moved that should have
  // stayed, against redrawing the moved cells, and sends the cheaper.
  void offer_scroll(int top, int bottom, ScrollWay way);
  // Whether the last draw left cells whose look changes with the blink phase.
  [[nodiscard]] bool has_blinking() const { return has_blinking_; }

 private:
  static constexpr std::uint8_t kUnknownColour = 0xFE;
  static constexpr int kUnknown = -1;

  struct BandScroll {
    int top;
    int bottom;
    ScrollWay way;
  };

  void diff(const CellBuffer& cells, bool blink_visible, OutputBuffer& out);
  void scroll_band(BandScroll band, OutputBuffer& out);
  [[nodiscard]] std::size_t trial_cost(const CellBuffer& cells, bool blink_visible,
                                       std::optional<BandScroll> band) const;

  [[nodiscard]] bool fits_colours(CellLook look) const;
  void move_to(int row, int column, OutputBuffer& out);
  void move_absolute(int row, int column, OutputBuffer& out);
  void set_colours(CellLook look, OutputBuffer& out);
  void put_glyph(CellLook look, OutputBuffer& out);
  [[nodiscard]] int overwrite_cost(int row, int from, int to) const;

  std::array<CellLook, kScreenRows * kScreenColumns> shown_{};
  int cursor_row_ = kUnknown;
  int cursor_column_ = kUnknown;
  std::uint8_t fg_ = kUnknownColour;
  std::uint8_t bg_ = kUnknownColour;
  bool has_blinking_ = false;
  std::optional<BandScroll> offered_;
};

}  // namespace temperix
