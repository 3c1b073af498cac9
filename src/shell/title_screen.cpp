#include "shell/application.h"
#include "data/help_topics.h"
#include "version/version.h"

namespace temperix {
namespace {


// Rows 4-10 from column 18; at most 49 columns each so they stay inside the work area.
constexpr std::string_view kTitleBlock =
    "\x04" "A questionnaire of personal preferences\r"
    "\r"
    "Seventy short questions about how you like to\r"
    "think, decide and live, answered A or B, give\r"
    "your four-letter type and temperament, with a\r"
    "portrait of each to read and to print.\r"
    "           Version " TEMPERIX_VERSION_TEXT "\r";

constexpr std::string_view kCreditLine = "\x04" "Made by the Temperix team  -  press F1 for help\r";
constexpr std::string_view kPressAnyKey = "\x02 PRESS ANY KEY \x02\r";
constexpr int kPressAnyKeyRow = 16;
constexpr int kPressAnyKeyLeft = 27;
constexpr int kPressAnyKeyRight = 41;
constexpr Key kEnter{0x0D, scan::Enter};

}  // namespace

void Application::show_title_screen() {
  TextScreen& text = console.text;
  text.set_text_column(18);
  text.put_block(4, kTitleBlock);
  text.set_text_column(16);
  text.put_text(12, kCreditLine);
  text.set_text_column(kPressAnyKeyLeft);
  text.put_text(kPressAnyKeyRow, kPressAnyKey);
  // A click on the bar is a key like any other.
  console.places.add({kPressAnyKeyRow, kPressAnyKeyLeft, kPressAnyKeyRow, kPressAnyKeyRight}, kEnter);

  console.focus.at(kPressAnyKeyRow, kPressAnyKeyLeft + 1);
  console.help_topic = help_topic::TitleScreen;
  console.box.wait_any_key();
}

}  // namespace temperix
