#pragma once
#include <string>
#include <string_view>
#include <vector>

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
  // The counsellor's hand-in box every result is handed in to; empty for none.
  std::string hand_in;
};

// The settings file of the data directory: lines of NAME = VALUE, # and
// blank lines between them, at most kSettingsFileMostBytes in all.
inline constexpr std::string_view kSettingsFileName = "SETTINGS.INI";
inline constexpr std::size_t kSettingsFileMostBytes = 4096;
inline constexpr std::string_view kCursorVariable = "TEMPERIX_CURSOR";
inline constexpr std::string_view kHandInVariable = "TEMPERIX_HAND_IN";

// What the choice depends on besides the command line: the environment's
// values (empty when unset), whether standard input and output are
// terminals, and the settings file's text.
struct ScreenEnvironment {
  std::string_view colours_variable{};
  std::string_view cursor_variable{};
  std::string_view term{};
  bool input_is_terminal = true;
  bool output_is_terminal = true;
  std::string_view hand_in_variable{};
  std::string_view file{};
};

struct ChosenScreenSettings {
  ScreenSettings settings;
  // Why a setting was refused; empty when all were taken.
  std::string error;
  // Lines of the settings file that were ignored, each with why.
  std::vector<std::string> ignored;
};

// Each setting from the command line, else the environment, else the
// settings file, else its default. A value of the environment that is not
// taken is an error; a line of the file that is not is ignored and named.
// The line mode where asked for, and where no full screen can be: a
// terminal that says it is dumb, or input or output that is no terminal.
[[nodiscard]] ChosenScreenSettings choose_screen_settings(const Arguments& arguments,
                                                          const ScreenEnvironment& environment);

struct SettingsFile {
  std::string text;
  // Why the file is not read; empty when it is there and read, or not there.
  std::string problem;
};
// The settings file of the directory open as `directory`: a regular file,
// or a link of the user's own to one, of at most kSettingsFileMostBytes.
[[nodiscard]] SettingsFile read_settings_file(int directory);

}  // namespace temperix
