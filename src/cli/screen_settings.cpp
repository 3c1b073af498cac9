#include "cli/screen_settings.h"

namespace temperix {

ChosenScreenSettings choose_screen_settings(const Arguments& arguments, const ScreenEnvironment& environment) {
  ChosenScreenSettings chosen;
  if (arguments.colours) {
    chosen.settings.colours = *arguments.colours;
  } else if (!environment.colours_variable.empty()) {
    const auto setting = parse_colour_setting(environment.colours_variable);
    if (!setting) {
      chosen.error = std::string(kColoursVariable) + " is '" + std::string(environment.colours_variable) +
                     "'; it takes " + std::string(kColourSettingValues);
      return chosen;
    }
    chosen.settings.colours = *setting;
  }

  if (arguments.cursor) {
    chosen.settings.cursor = true;
  } else if (!environment.cursor_variable.empty()) {
    if (environment.cursor_variable != "1" && environment.cursor_variable != "0") {
      chosen.error = std::string(kCursorVariable) + " is '" + std::string(environment.cursor_variable) +
                     "'; it takes 1 or 0";
      return chosen;
    }
    chosen.settings.cursor = environment.cursor_variable == "1";
  }

  const bool no_screen = environment.term == "dumb" || !environment.input_is_terminal || !environment.output_is_terminal;
  chosen.settings.front_end = arguments.lines || no_screen ? FrontEnd::Lines : FrontEnd::FullScreen;
  return chosen;
}

}  // namespace temperix
