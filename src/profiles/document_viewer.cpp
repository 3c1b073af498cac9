#include "profiles/document_viewer.h"

#include <algorithm>

#include "console/choice_places.h"
#include "console/scroll_marker.h"
#include "data/help_topics.h"

namespace temperix {
namespace {

constexpr int kWindowRows = 17;
constexpr int kWindowStep = 16;
constexpr std::uint8_t kFrameSide = 0xBA;
constexpr std::uint8_t kMarker = 0xD7;
// Wider document lines are cut here, short of the frame and the legend.
constexpr int kLastTextColumn = 66;

}  // namespace

void DocumentViewer::view_document() {
  console_.text.set_text_column(2);
  for (;;) {
    document_.set_current_page(0);
    document_.split_page_lines();
    console_.text.show_status_line(StatusLine::ProfileChoices, console_.text.status_row());
    console_.legend.set_attribute(attr::Normal);
    // Letters end at Z; pages past it are not offered.
    const std::uint8_t last_letter =
        console_.legend.set_page_letter(std::min<std::uint16_t>(document_.page_count(), 'Z' - 0x3F));
    console_.legend.show_entry(kPageLetterEntry);
    open_page();
    console_.legend.show_context(legend::IndexPage);
    // The index's lines "A   Overview" open their pages when clicked.
    if (last_letter >= 'A')
      offer_choices(console_.places, kWorkArea, 1, 2, document_.text_at(document_.line_start(0)), 'A',
                    static_cast<char>(last_letter));

    console_.focus.at(kWorkArea.top, 2);
    std::uint8_t page = 0;
    while (page == 0) {
      const Key key = console_.menu_key(help_topic::ProfileIndex);
      if (key.scan == scan::Esc) {
        console_.text.clear_work_area();
        console_.text.clear_legend_area();
        return;
      }
      std::uint8_t letter = key.code;
      if (letter <= 0x40) {
        console_.keys.wrong_key();
        continue;
      }
      if (letter >= 0x61) letter = static_cast<std::uint8_t>(letter - 0x20);
      if (letter > last_letter) {
        console_.keys.wrong_key();
        continue;
      }
      page = static_cast<std::uint8_t>(letter - 0x40);
    }

    console_.text.clear_work_area();
    console_.text.clear_legend_area();
    document_.set_current_page(page);
    document_.split_page_lines();
    console_.text.show_caption(document_.text_at(document_.line_start(0)));
    open_page();
    scroll_page();
    console_.text.clear_work_area();
    console_.text.clear_legend_area();
  }
}

void DocumentViewer::open_page() {
  if (document_.line_count() <= kWindowRows) {
    marker_mode_ = MarkerMode::None;
    console_.legend.show_context(legend::ViewerFits);
  } else {
    console_.legend.show_context(legend::ViewerTop);
    marker_mode_ = MarkerMode::Shown;
    marker_row_ = 10;
  }
  top_line_ = 0;
  show_window();
}

void DocumentViewer::show_window() {
  console_.text.clear_work_area();
  Bytes rest = document_.text_at(document_.line_start(top_line_));
  for (int row = 1; row <= kWindowRows && !rest.empty(); ++row) {
    const TextEnd end = console_.text.put_text(row, rest, kLastTextColumn);
    rest = rest.subspan(end.next);
    if (end.end_byte == code::PageEnd) break;
  }
}

bool DocumentViewer::can_move_down() const {
  const int n = document_.line_count();
  return n > kWindowRows && n - top_line_ > kWindowRows;
}

void DocumentViewer::update_marker() {
  if (marker_mode_ == MarkerMode::None) return;
  const int n = document_.line_count();
  const int row = 1 + (top_line_ == 0 ? 0 : scroll_marker_offset(top_line_, n, kWindowRows));
  if (marker_mode_ != MarkerMode::Leaving && row == marker_row_) return;
  Screen& screen = console_.platform.screen;
  screen.put(marker_row_, 0, kFrameSide, attr::Normal);
  marker_row_ = row;
  if (marker_mode_ == MarkerMode::Shown) screen.put(row, 0, kMarker, attr::Normal);
}

void DocumentViewer::show_position_legend() {
  const int n = document_.line_count();
  const bool in_middle = console_.legend.context() == legend::ViewerMiddle;
  if (top_line_ == 0) {
    if (!in_middle) console_.legend.show_context(legend::ViewerTop);
    console_.legend.hide_up_keys();
  } else if (top_line_ == n - kWindowRows) {
    if (!in_middle) console_.legend.show_context(legend::ViewerBottom);
    console_.legend.hide_down_keys();
  } else if (!in_middle) {
    console_.legend.show_viewer_keys();
  }
}

void DocumentViewer::scroll_page() {
  Screen& screen = console_.platform.screen;
  console_.focus.at(kWorkArea.top, 2);
  for (;;) {
    update_marker();
    const Key key = console_.menu_key(help_topic::DocumentViewer);
    const int n = document_.line_count();
    bool moved = true;
    switch (key.scan) {
      case scan::Down:
        if (!can_move_down()) {
          moved = false;
          break;
        }
        screen.scroll_up(kWorkArea, attr::Normal);
        console_.text.put_text(
            kWindowRows,
            document_.text_at(document_.line_start(static_cast<std::uint16_t>(top_line_ + kWindowRows))),
            kLastTextColumn);
        ++top_line_;
        break;
      case scan::Up:
        if (top_line_ == 0) {
          moved = false;
          break;
        }
        screen.scroll_down(kWorkArea, attr::Normal);
        --top_line_;
        console_.text.put_text(1, document_.text_at(document_.line_start(top_line_)), kLastTextColumn);
        break;
      case scan::PgDn:
        if (!can_move_down()) {
          moved = false;
          break;
        }
        top_line_ = static_cast<std::uint16_t>(top_line_ + 33 < n ? top_line_ + kWindowStep : n - kWindowRows);
        show_window();
        break;
      case scan::PgUp:
        if (top_line_ == 0) {
          moved = false;
          break;
        }
        top_line_ = static_cast<std::uint16_t>(top_line_ < kWindowRows ? 0 : top_line_ - kWindowStep);
        show_window();
        break;
      case scan::Home:
        if (top_line_ == 0) {
          moved = false;
          break;
        }
        top_line_ = 0;
        show_window();
        break;
      case scan::End:
        if (!can_move_down()) {
          moved = false;
          break;
        }
        top_line_ = static_cast<std::uint16_t>(n - kWindowRows);
        show_window();
        break;
      case scan::Esc:
        marker_mode_ = MarkerMode::Leaving;
        update_marker();
        return;
      default:
        moved = false;
        break;
    }
    if (moved) {
      show_position_legend();
    } else {
      console_.keys.wrong_key();
    }
  }
}

}  // namespace temperix
