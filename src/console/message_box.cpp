#include "console/message_box.h"

#include "console/box_drawing.h"
#include "console/console.h"

namespace temperix {
namespace {

constexpr std::uint8_t kBoxAttr = 0x0F;

namespace topic {
constexpr std::uint16_t QuitAssessment = 12;
constexpr std::uint16_t FileEmpty = 21;
constexpr std::uint16_t GraphUnavailable = 22;
constexpr std::uint16_t Quit = 23;
constexpr std::uint16_t EraseAll = 26;
}  // namespace topic

}  // namespace

void MessageBox::show_message(std::string_view text) {
  open(text);
  wait_answer();
  close();
}

void MessageBox::open(std::string_view text) {
  Screen& screen = console_.platform.screen;
  for (int r = 0; r < kAreaRows; ++r)
    for (int c = 0; c < kAreaWidth; ++c)
      saved_[static_cast<std::size_t>(r * kAreaWidth + c)] = screen.read(kArea.top + r, kArea.left + c);

  draw_box(screen, kArea, kDoubleAcross, kBoxAttr);

  for (std::size_t i = 0; i < kTextWidth; ++i) {
    const std::uint8_t ch = i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
    screen.put(7, 8 + static_cast<int>(i), ch, kBoxAttr);
  }
}

void MessageBox::close() {
  Screen& screen = console_.platform.screen;
  for (int r = kAreaRows - 1; r >= 0; --r)
    for (int c = kAreaWidth - 1; c >= 0; --c) {
      const Cell cell = saved_[static_cast<std::size_t>(r * kAreaWidth + c)];
      screen.put(kArea.top + r, kArea.left + c, cell.ch, cell.attr);
    }
}

void MessageBox::wait_answer() {
  for (;;) {
    console_.keys.set_standard_style();
    const Key key = console_.keys.wait_key();
    if (is_help_key(key)) {
      console_.open_help();
      continue;
    }
    if (key.scan == scan::Y) {
      box_answer = 0;
      return;
    }
    if (key.scan == scan::N) {
      box_answer = 1;
      return;
    }
    if (any_key_mode) return;
    console_.keys.beep();
  }
}

bool MessageBox::ask(std::string_view text, std::uint16_t help_topic) {
  console_.help_topic = help_topic;
  show_message(text);
  return box_answer == 0;
}

void MessageBox::show_notice(std::string_view text, std::uint16_t help_topic) {
  console_.help_topic = help_topic;
  any_key_mode = true;
  show_message(text);
  any_key_mode = false;
}

bool MessageBox::confirm_quit() {
  return ask("           Do you want to QUIT now?  (Y/N)           ", topic::Quit);
}

bool MessageBox::confirm_quit_assessment() {
  console_.keys.beep();
  return ask("  Do you want to QUIT taking the ASSESSMENT?  (Y/N)  ", topic::QuitAssessment);
}

void MessageBox::show_file_empty() {
  show_notice("            File is EMPTY...Press any key            ", topic::FileEmpty);
}

void MessageBox::show_graph_unavailable() {
  show_notice("         Graph NOT available...Press any key         ", topic::GraphUnavailable);
}

bool MessageBox::confirm_erase_all() {
  return ask(" Do you want to PERMANENTLY Erase ALL Records? (Y/N) ", topic::EraseAll);
}

bool MessageBox::confirm_erase_all_again() {
  return ask("  Are you SURE you want to ERASE ALL records? (Y/N)  ", topic::EraseAll);
}

}  // namespace temperix
