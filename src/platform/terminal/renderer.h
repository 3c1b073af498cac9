#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/cell_buffer.h"
#include "platform/terminal/background_erase.h"
#include "platform/terminal/byte_sink.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/screen_placement.h"

namespace temperix {

// How the terminal takes characters: UTF-8, or 7-bit bytes with the DEC
// special graphics set for lines.
enum class GlyphSet : std::uint8_t { Utf8, SevenBit };

// Keeps a picture of what the terminal shows and sends only the difference:
// the shortest cursor move, the colour parameters that change, the glyphs of
// the terminal's character set, the colours at the depth the terminal takes.
// Expects autowrap off. The screen sits where its placement says; the rest
// of the window is cleared in the screen's black and, where the terminal's
// clear leaves its own background instead, painted black once.
class Renderer {
 public:
  explicit Renderer(GlyphSet glyphs = GlyphSet::Utf8) : glyphs_(glyphs) { invalidate(); }

  // The terminal's content is unknown (fresh, resized, resumed): the next
  // draw clears the window and repaints every cell.
  void invalidate();
  // The window is taken to be no larger than the placement needs, unless given.
  void place(ScreenPlacement placement);
  void place(ScreenPlacement placement, int window_rows, int window_columns);
  void set_glyphs(GlyphSet glyphs);
  void set_colour_depth(ColourDepth depth);
  [[nodiscard]] ColourDepth colour_depth() const { return depth_; }
  void set_background_erase(BackgroundErase erase);
  [[nodiscard]] GlyphSet glyphs() const { return glyphs_; }
  void draw(const CellBuffer& cells, bool blink_visible, OutputBuffer& out);

  // Whether the terminal takes left and right margins, its mode for them
  // (DECLRMM) set: a scroll can then leave the columns beside it alone.
  void use_margins(bool on) { margins_ = on; }
  [[nodiscard]] bool margins() const { return margins_; }

  enum class ScrollWay : std::uint8_t { Up, Down };
  // The cells of `area` have moved one row up or down. The next draw weighs
  // the terminal's own scroll of those rows, across the whole width (plus
  // mending what it moved that should have stayed) or, with margins, of the
  // area alone, against redrawing the moved cells, and sends the cheapest.
  // More than one scroll before a draw is drawn by redrawing.
  void offer_scroll(Rect area, ScrollWay way);
  // Moves the terminal's cursor to a screen cell, the shortest way, for a
  // reader that follows it; a cell the window does not show is left alone.
  void place_cursor(int row, int column, OutputBuffer& out);
  // Whether the last draw left cells whose look changes with the blink phase.
  [[nodiscard]] bool has_blinking() const { return has_blinking_; }

 private:
  static constexpr std::uint8_t kUnknownColour = 0xFE;
  static constexpr int kUnknown = -1;

  // Rows top..bottom scrolled in columns left..right, or across the whole
  // window when `within_margins` is false.
  struct BandScroll {
    int top;
    int bottom;
    int left;
    int right;
    bool within_margins;
    ScrollWay way;
  };
  // Which set a 7-bit terminal draws its bytes from.
  enum class Charset : std::uint8_t { Unknown, Ascii, Special };

  void diff(const CellBuffer& cells, bool blink_visible, OutputBuffer& out);
  [[nodiscard]] std::optional<BandScroll> scroll_to_send(const CellBuffer& cells, bool blink_visible) const;
  void scroll_band(const CellBuffer& cells, bool blink_visible, BandScroll band, OutputBuffer& out);
  // The changed cells of one row from `left` to `right`, while the scroll's
  // margins still hold the cursor (a carriage return would go to the left
  // margin, not the window's edge).
  void draw_row(const CellBuffer& cells, bool blink_visible, int row, int left, int right, OutputBuffer& out);
  void draw_cell(CellLook want, int row, int column, OutputBuffer& out);
  // Spaces in the screen's black over cells of the window outside the
  // screen, counted from the window's corner.
  void paint_window_blanks(int window_row, int window_column, int count, OutputBuffer& out);
  void paint_surround(OutputBuffer& out);
  void put_background_black(OutputBuffer& out);
  [[nodiscard]] std::size_t trial_cost(const CellBuffer& cells, bool blink_visible,
                                       std::optional<BandScroll> band) const;

  [[nodiscard]] bool fits_colours(CellLook look) const;
  void move_to(int row, int column, OutputBuffer& out);
  // What cells the terminal blanked itself show: unknown where it is not known.
  [[nodiscard]] CellLook erased_look() const;
  void move_absolute(int row, int column, OutputBuffer& out);
  [[nodiscard]] int absolute_move_cost(int row, int column) const;
  void set_colours(CellLook look, OutputBuffer& out);
  void put_glyph(CellLook look, OutputBuffer& out);
  // Bytes of the glyph, a change of character set included; `charset` is
  // then the set in force after it.
  [[nodiscard]] int glyph_cost(std::uint8_t ch, Charset& charset) const;
  [[nodiscard]] int overwrite_cost(int row, int from, int to) const;

  std::array<CellLook, kScreenRows * kScreenColumns> shown_{};
  GlyphSet glyphs_;
  ColourDepth depth_ = ColourDepth::Sixteen;
  BackgroundErase erase_ = BackgroundErase::Unknown;
  ScreenPlacement placement_;
  int window_rows_ = kScreenRows;
  int window_columns_ = kScreenColumns;
  bool within_margins_ = false;  // a scroll's margins are set
  bool clear_pending_ = true;
  int cursor_row_ = kUnknown;  // in screen coordinates
  int cursor_column_ = kUnknown;
  std::uint8_t fg_ = kUnknownColour;
  std::uint8_t bg_ = kUnknownColour;
  Charset charset_ = Charset::Unknown;
  bool has_blinking_ = false;
  bool margins_ = false;
  std::optional<Rect> offered_;
  ScrollWay offered_way_ = ScrollWay::Up;
  int offers_ = 0;  // since the last draw
};

}  // namespace temperix
