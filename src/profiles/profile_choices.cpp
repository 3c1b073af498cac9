#include "profiles/profile_choices.h"

#include <string_view>

#include "console/choice_places.h"
#include "console/menu_box.h"
#include "data/help_topics.h"
#include "model/assessment_result.h"
#include "model/document_index.h"
#include "model/document_names.h"
#include "model/fixed_messages.h"

namespace temperix {
namespace {

constexpr int kChoicesRow = 22;

// Rows 6, 7, 9 and 10 of the menu, between the box's borders, with where the
// letters go and how many.
struct ChoiceLine {
  int row;
  std::string_view text;
  std::size_t letters_at;
  bool type_letters;  // else the temperament's two
};
constexpr std::array<ChoiceLine, 4> kChoiceLines{{
    {6, "         A: View      Profiles           ", 17, true},
    {7, "         B: View    Profiles             ", 17, false},
    {9, "         C: Print      Profiles          ", 18, true},
    {10, "         D: Print    Profiles            ", 18, false},
}};
constexpr std::string_view kGraphLine = "         E: View Assessment Graph        ";

// The chooser's grid: a temperament's four types in each quarter, lettered
// A to P in the type table's order.
constexpr std::size_t kGridWidth = 21;  // between two borders
constexpr std::size_t kGridRows = 15;

struct ChooserGrid {
  std::array<char, (2 * kGridWidth + 8) * kGridRows> bytes{};
  std::size_t size = 0;
  [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), size}; }
};

consteval ChooserGrid build_chooser_grid() {
  ChooserGrid grid;
  const auto put = [&](char c) { grid.bytes[grid.size++] = c; };
  const auto border = [&](char left, char middle, char right) {
    put(left);
    for (std::size_t i = 0; i < kGridWidth; ++i) put('\xc4');
    put(middle);
    for (std::size_t i = 0; i < kGridWidth; ++i) put('\xc4');
    put(right);
    put('\r');
  };
  // Centred in high intensity; the odd space goes right.
  const auto cell = [&](std::string_view a, std::string_view b) {
    const std::size_t before = (kGridWidth - a.size() - b.size()) / 2;
    put('\x04');
    for (std::size_t i = 0; i < before; ++i) put(' ');
    for (char c : a) put(c);
    for (char c : b) put(c);
    for (std::size_t i = before + a.size() + b.size(); i < kGridWidth; ++i) put(' ');
    put('\x04');
    put('\xb3');
  };
  const auto temperament_name = [](std::uint16_t index) {
    const std::string_view letters = kTypeNameTable[index];
    return std::array<char, 3>{letters[0], ' ', letters[1]};
  };
  const auto type_cell = [&](std::uint16_t type) {
    const std::array<char, 3> letter{static_cast<char>('A' + type - document_index::FirstType), ':', ' '};
    cell({letter.data(), letter.size()}, kTypeNameTable[type]);
  };
  border('\xda', '\xc2', '\xbf');
  for (std::uint16_t half = 0; half < 2; ++half) {
    if (half == 1) border('\xc3', '\xc5', '\xb4');
    const auto left = static_cast<std::uint16_t>(document_index::FirstTemperament + 2 * half);
    put('\xb3');
    const std::array<char, 3> a = temperament_name(left);
    const std::array<char, 3> b = temperament_name(static_cast<std::uint16_t>(left + 1));
    cell({a.data(), a.size()}, {});
    cell({b.data(), b.size()}, {});
    put('\r');
    border('\xc3', '\xc5', '\xb4');
    const auto first = static_cast<std::uint16_t>(document_index::FirstType + 2 * half * kTypesPerTemperament);
    for (std::uint16_t row = 0; row < kTypesPerTemperament; ++row) {
      put('\xb3');
      type_cell(static_cast<std::uint16_t>(first + row));
      type_cell(static_cast<std::uint16_t>(first + kTypesPerTemperament + row));
      put('\r');
    }
  }
  border('\xc0', '\xc1', '\xd9');
  return grid;
}

constexpr ChooserGrid kChooserGridText = build_chooser_grid();
constexpr std::string_view kChooserGrid = kChooserGridText.view();


// Inside the grid's outer border, rows 2-16 and columns 12-56.
constexpr Rect kChooserInside{3, 13, 15, 55};

}  // namespace

void ProfileChoices::clear_areas() {
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
}

void ProfileChoices::draw_menu() {
  TextScreen& text = console_.text;
  console_.legend.set_attribute(attr::Normal);
  text.show_status_line(StatusLine::ViewPrintGraph, kChoicesRow);
  draw_menu_box(text);
  // Between the borders the lines show in high intensity.
  auto print_inner = [&](int row, std::string_view inner) {
    for (std::size_t i = 0; i < inner.size(); ++i)
      console_.platform.screen.put(row, 14 + static_cast<int>(i), static_cast<std::uint8_t>(inner[i]), attr::Bright);
    offer_choices(console_.places, kMenuBoxInside, row, 14, as_bytes(inner), 'A', 'E');
  };
  for (std::size_t i = 0; i < kChoiceLines.size(); ++i)
    print_inner(kChoiceLines[i].row, {choice_lines_[i].data(), kChoiceLines[i].text.size()});
  print_inner(12, kGraphLine);
  console_.legend.show_context(legend::ProfileChoices);
  // On the first choice's letter, after the nine spaces before it.
  console_.focus.at(kChoiceLines[0].row, 23);
}

void ProfileChoices::view(std::uint16_t index) {
  clear_areas();
  if (document_.load_document(index) != DocumentStatus::Loaded || !document_.has_pages(1)) {
    console_.keys.beep();
    console_.box.show_notice(document_unavailable_message(index), help_topic::ProfileChoices);
    return;
  }
  viewer_.view_document();
}

void ProfileChoices::print(std::uint16_t index) {
  clear_areas();
  if (printer_ == nullptr) return;
  const std::uint16_t kept = record_.document_index;
  record_.document_index = index;
  printer_->print_document();
  record_.document_index = kept;
}

void ProfileChoices::show_graph() {
  clear_areas();
  results_.show_graph_screen(stored_scoring(record_), temperament_index_);
}

void ProfileChoices::profile_choices(bool graph_unavailable) {
  const std::uint16_t type_index = record_.document_index;
  const std::string_view type_letters = kTypeNameTable[type_index < kTypeNameTable.size() ? type_index : 0];
  for (std::size_t i = 0; i < 4; ++i)
    console_.platform.screen.put(20, 31 + 2 * static_cast<int>(i), static_cast<std::uint8_t>(type_letters[i]),
                                 attr::Normal);
  temperament_index_ = temperix::temperament_index(type_index);
  const std::string_view temperament_letters = kTypeNameTable[temperament_index_].substr(0, 2);
  for (std::size_t i = 0; i < kChoiceLines.size(); ++i) {
    const ChoiceLine& line = kChoiceLines[i];
    auto& out = choice_lines_[i];
    for (std::size_t c = 0; c < line.text.size(); ++c) out[c] = line.text[c];
    const std::string_view letters = line.type_letters ? type_letters : temperament_letters;
    for (std::size_t c = 0; c < letters.size(); ++c) out[line.letters_at + c] = letters[c];
  }

  for (;;) {
    draw_menu();
    bool redraw = false;
    while (!redraw) {
      const Key key = console_.menu_key(help_topic::ProfileChoices);
      if (key.scan == scan::Esc) {
        clear_areas();
        return;
      }
      redraw = true;
      switch (console_.menu_letter(key, 'E')) {
        case 'A': view(record_.document_index); break;
        case 'B': view(temperament_index_); break;
        case 'C': print(record_.document_index); break;
        case 'D': print(temperament_index_); break;
        case 'E':
          if (graph_unavailable) {
            console_.keys.beep();
            console_.box.show_notice(message::GraphUnavailable, help_topic::GraphUnavailable);
            redraw = false;
          } else {
            show_graph();
          }
          break;
        default: redraw = false; break;
      }
    }
  }
}

void ProfileChoices::choose_type() {
  make_anonymous(record_);

  console_.legend.set_attribute(attr::Normal);
  const std::uint8_t column = console_.text.text_column();
  console_.text.set_text_column(12);
  console_.text.put_block(2, kChooserGrid);
  console_.text.set_text_column(column);
  offer_choices(console_.places, kChooserInside, 2, 12, as_bytes(kChooserGrid), 'A', 'P');
  console_.legend.show_context(legend::TypeChooser);
  // On "A: INTJ", the first type.
  console_.focus.at(5, 20);
  for (;;) {
    const Key key = console_.menu_key(help_topic::TypeChooser);
    if (key.scan == scan::Esc) {
      clear_areas();
      record_.document_index = 0;
      return;
    }
    const std::uint8_t letter = console_.menu_letter(key, 'P');
    if (letter == 0) continue;
    record_.document_index = static_cast<std::uint16_t>(letter - 0x40);
    clear_areas();
    return;
  }
}

}  // namespace temperix
