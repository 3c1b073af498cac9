#include "console/legend_tables.h"
#include "console/choice_places.h"
#include "console/menu_box.h"
#include "data/help_topics.h"
#include "shell/application.h"

namespace temperix {
namespace {


constexpr std::string_view kMainMenuChoices =
    "\x04 A: Assessment\r"
    " \r"
    "\x04 B: Profiles\r"
    " \r"
    "\x04 C: Records\r";

constexpr std::string_view kMainMenuTitle =
    "                            \x02 MAIN MENU \x02\r";

}  // namespace

void Application::draw_main_menu() {
  TextScreen& text = console.text;
  console.legend.set_attribute(attr::Normal);
  const std::uint8_t column = text.text_column();
  text.set_text_column(1);
  text.put_text(2, kMainMenuTitle);
  text.set_text_column(column);
  text.blank_status_row(kTypeRow);
  text.blank_status_row(kCaptionRow);
  text.show_status_line(StatusLine::Headline, kHeadlineRow);
  draw_menu_box(text);
  text.set_text_column(27);
  text.put_block(7, kMainMenuChoices);
  offer_choices(console.places, kMenuBoxInside, 7, 27, as_bytes(kMainMenuChoices), 'A', 'C');
  console.legend.show_context(legend::MainMenu);
  // On the first choice's letter.
  console.focus.at(7, 28);
}

void Application::main_menu() {
  draw_main_menu();
  for (;;) {
    const Key key = console.menu_key(help_topic::MainMenu);
    if (key.scan == scan::Esc) {
      console.keys.beep();
      if (console.box.confirm_quit()) return;
      continue;
    }
    switch (console.menu_letter(key, 'C')) {
      case 'A':
        run_assessment();
        break;
      case 'B':
        browse_profiles();
        break;
      case 'C':
        records_menu();
        break;
      default:
        continue;
    }
    draw_main_menu();
  }
}

}  // namespace temperix
