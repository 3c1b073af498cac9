#include "cli/screen_settings.h"

namespace temperix {

ChosenScreenSettings choose_screen_settings(const Arguments& arguments, std::string_view colours_variable) {
  ChosenScreenSettings chosen;
  if (arguments.colours) {
    chosen.settings.colours = *arguments.colours;
  } else if (!colours_variable.empty()) {
    const auto setting = parse_colour_setting(colours_variable);
    if (!setting) {
      chosen.error = std::string(kColoursVariable) + " is '" + std::string(colours_variable) + "'; it takes " +
                     std::string(kColourSettingValues);
      return chosen;
    }
    chosen.settings.colours = *setting;
  }
  return chosen;
}

}  // namespace temperix
