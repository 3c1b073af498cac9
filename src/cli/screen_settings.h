#pragma once
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "platform/colour_setting.h"

namespace temperix {

// How the full screen is to run, as a lab may set it for everyone.
struct ScreenSettings {
  ColourSetting colours = ColourSetting::Pc;
};

struct ChosenScreenSettings {
  ScreenSettings settings;
  // Why a setting was refused; empty when all were taken.
  std::string error;
};

// Each setting from the command line, else the environment (the value of
// TEMPERIX_COLOURS, empty when unset), else its default.
[[nodiscard]] ChosenScreenSettings choose_screen_settings(const Arguments& arguments, std::string_view colours_variable);

}  // namespace temperix
