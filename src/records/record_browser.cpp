#include "records/record_browser.h"

#include <array>

#include "console/box_drawing.h"
#include "data/help_topics.h"
#include "model/fixed_messages.h"
#include "platform/ascii_keys.h"

namespace temperix {
namespace {

constexpr int kFrameLeft = 16;
constexpr int kFrameInner = 34;
constexpr int kFirstListRow = 4;
constexpr int kRowsPerPage = 10;
constexpr int kLetterColumn = 19;
constexpr int kLineColumn = 22;
constexpr int kCounterRow = 2;
constexpr int kCounterDigitsColumn = 36;
constexpr int kPromptRow = 16;

constexpr std::string_view kPageCounter = "Page  01\r";
constexpr std::string_view kBrowsePrompt = "\x04Press Z to view ANY of the TYPES\r";
constexpr std::string_view kErasePrompt = "\x04" "Choose a record to PERMANENTLY ERASE\r";

constexpr std::uint8_t kAnyType = 'Z';
constexpr std::uint8_t kFirstRow = 'A';
constexpr std::uint8_t kLastRow = 'J';

// The 27 characters a slot lists as: initial, last name, sex, age, type.
using ListLine = std::array<std::uint8_t, 27>;

// A field's character at `i`, or a space from its CR on.
template <std::size_t N>
std::uint8_t field_char(const std::array<std::uint8_t, N>& field, std::size_t i) {
  for (std::size_t k = 0; k <= i && k < N; ++k)
    if (field[k] == kFieldEnd) return ' ';
  return i < N ? field[i] : std::uint8_t{' '};
}

ListLine list_line(const AssessmentRecord& r) {
  ListLine line{};
  line.fill(' ');
  line[0] = field_char(r.first_name, 0);
  for (std::size_t i = 0; i < 12; ++i) line[2 + i] = field_char(r.last_name, i);
  line[18] = field_char(r.sex, 0);
  line[20] = field_char(r.age, 0);
  line[21] = field_char(r.age, 1);
  for (std::size_t i = 0; i < 4; ++i) line[23 + i] = r.shown_type[i];
  return line;
}

}  // namespace

void RecordBrowser::draw_screen() {
  Screen& screen = console_.platform.screen;
  TextScreen& text = console_.text;
  draw_box(screen, {kFirstListRow - 1, kFrameLeft, kFirstListRow + kRowsPerPage, kFrameLeft + 1 + kFrameInner},
           kDoubleAcross, attr::Bright);
  for (int n = 0; n < kRowsPerPage; ++n) {
    const int row = kFirstListRow + n;
    screen.put(row, kLetterColumn, static_cast<std::uint8_t>(kFirstRow + n), attr::Normal);
    screen.put(row, kLetterColumn + 1, ':', attr::Normal);
  }

  const std::uint8_t column = text.text_column();
  text.set_text_column(30);
  text.put_text(kCounterRow, kPageCounter);
  text.set_text_column(erasing() ? 16 : 18);
  text.put_text(kPromptRow, erasing() ? kErasePrompt : kBrowsePrompt);
  text.set_text_column(column);
}

void RecordBrowser::list_page() {
  Screen& screen = console_.platform.screen;
  for (int n = 0; n < kRowsPerPage; ++n) {
    const int row = kFirstListRow + n;
    const auto slot = static_cast<std::uint16_t>(page_index_ * kRowsPerPage + n + 1);
    const ListLine line = list_line(records_.slot(slot));
    for (std::size_t i = 0; i < line.size(); ++i)
      screen.put(row, kLineColumn + static_cast<int>(i), line[i], attr::Normal);
    // A click anywhere inside the frame on a row picks it, as its letter does.
    console_.places.add({row, kFrameLeft + 1, row, kFrameLeft + kFrameInner},
                        kAsciiKeys[static_cast<std::size_t>(kFirstRow + n)]);
  }
}

void RecordBrowser::show_page_counter() {
  const int page = page_index_ + 1;
  Screen& screen = console_.platform.screen;
  screen.put(kCounterRow, kCounterDigitsColumn, static_cast<std::uint8_t>('0' + page / 10), attr::Normal);
  screen.put(kCounterRow, kCounterDigitsColumn + 1, static_cast<std::uint8_t>('0' + page % 10), attr::Normal);
}

void RecordBrowser::show_page_legend(std::uint16_t legend_context) {
  console_.text.clear_legend_area();
  console_.legend.show_context(legend_context);
}

bool RecordBrowser::pick(std::uint8_t letter) {
  chosen_slot_ = static_cast<std::uint16_t>(page_index_ * kRowsPerPage + (letter - kFirstRow) + 1);
  if (chosen_slot_ > records_.record_count()) {
    console_.keys.beep();
    console_.box.show_notice(message::FileEmpty, help_topic::FileEmpty);
    return false;
  }
  current_ = records_.slot(chosen_slot_);
  if (erasing()) return true;
  console_.text.set_person_line(current_.first_name, current_.last_name);
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
  return true;
}

BrowseResult RecordBrowser::browse_records(BrowsePurpose purpose) {
  purpose_ = purpose;
  return browse();
}

BrowseResult RecordBrowser::browse() {
  graph_.set_graph_available(true);
  const std::uint16_t help_topic = erasing() ? help_topic::EraseBrowser : help_topic::RecordBrowser;
  // Loaded before anything is drawn, so an unreadable file leaves no empty
  // list behind its message.
  const RecordStatus status = records_.load_record_file();
  if (status != RecordStatus::Ok) {
    console_.keys.beep();
    console_.box.show_notice(record_message(RecordAction::Load, status), help_topic);
    return BrowseResult::Cancelled;
  }

  draw_screen();
  page_index_ = 0;
  list_page();
  console_.legend.show_context(legend::BrowserFirstPage);

  for (;;) {
    show_page_counter();
    // On the first row's letter: every row is chosen by its own.
    console_.focus.at(kFirstListRow, kLetterColumn);
    const Key key = console_.menu_key(help_topic);
    if (key.scan == scan::Esc) {
      console_.text.clear_work_area();
      console_.text.clear_legend_area();
      return BrowseResult::Cancelled;
    }
    if (key.scan == scan::PgDn || key.scan == scan::PgUp) {
      const bool down = key.scan == scan::PgDn;
      console_.keys.click();
      if (page_index_ == (down ? kPageCount - 1 : 0)) {
        console_.keys.wrong_key();
        continue;
      }
      page_index_ = static_cast<std::uint16_t>(down ? page_index_ + 1 : page_index_ - 1);
      list_page();
      if (page_index_ == 0) show_page_legend(legend::BrowserFirstPage);
      else if (page_index_ == kPageCount - 1) show_page_legend(legend::BrowserLastPage);
      else if (page_index_ == (down ? 1 : kPageCount - 2)) show_page_legend(legend::BrowserMiddlePage);
      continue;
    }

    std::uint8_t letter = key.code;
    if (letter >= 0x61) letter = static_cast<std::uint8_t>(letter - 0x20);
    if (letter == kAnyType) {
      if (erasing()) {
        console_.keys.beep();
        console_.box.show_notice(message::ZRefused, help_topic);
        continue;
      }
      console_.text.clear_work_area();
      console_.text.clear_legend_area();
      graph_.set_graph_available(false);
      return BrowseResult::AnyType;
    }
    if (letter >= kFirstRow && letter <= kLastRow) {
      if (pick(letter)) return BrowseResult::RecordChosen;
      continue;
    }
    console_.keys.wrong_key();
  }
}

}  // namespace temperix
