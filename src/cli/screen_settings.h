#pragma once
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "platform/colour_setting.h"

namespace temperix {

// Which front end runs the questionnaire.
enum class FrontEnd : std::uint8_t { FullScreen, Lines };

// How the questionnaire is to run, as a lab may set it for everyone.
struct ScreenSettings {
  FrontEnd front_end = FrontEnd::FullScreen;
  ColourSetting colours = ColourSetting::Pc;
  bool cursor = false;
};

// What the choice depends on besides the command line: the environment's
// values (empty when unset) and whether standard input and output are
// terminals.
struct ScreenEnvironment {
  std::string_view colours_variable;
  std::string_view cursor_variable;
  std::string_view term;
  bool input_is_terminal = true;
  bool output_is_terminal = true;
};

inline constexpr std::string_view kCursorVariable = "TEMPERIX_CURSOR";

struct ChosenScreenSettings {
  ScreenSettings settings;
  // Why a setting was refused; empty when all were taken.
  std::string error;
};

// Each setting from the command line, else the environment, else its
// default. The line mode where asked for, and where no full screen can be:
// a terminal that says it is dumb, or input or output that is no terminal.
[[nodiscard]] ChosenScreenSettings choose_screen_settings(const Arguments& arguments,
                                                          const ScreenEnvironment& environment);

}  // namespace temperix
