#pragma once
#include <cstdint>

#include "console/console.h"
#include "model/profile_document.h"

namespace temperix {

// Shows a profile document: its index page, then the picked page in the
// 17-row window, scrolled by line and by window, with a position marker in
// the frame's left column.
class DocumentViewer {
 public:
  DocumentViewer(Console& console, ProfileDocument& document) : console_(console), document_(document) {}

  // Views the loaded document until Esc on its index page.
  void view_document();

 private:
  enum class MarkerMode : std::uint8_t { Leaving = 0, Shown = 1, None = 3 };

  void open_page();
  void scroll_page();
  void show_window();
  void update_marker();
  void show_position_legend();
  [[nodiscard]] bool can_move_down() const;

  Console& console_;
  ProfileDocument& document_;
  std::uint16_t top_line_ = 0;
  MarkerMode marker_mode_ = MarkerMode::None;
  int marker_row_ = 10;
};

}  // namespace temperix
