#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "platform/colour_setting.h"

namespace temperix {

// How the full screen is to run, as a lab may set it for everyone.
struct ScreenSettings {
  ColourSetting colours = ColourSetting::Pc;
  // The counsellor's hand-in box every result is handed in to; empty for none.
  std::string hand_in;
};

// The settings file of the data directory: lines of NAME = VALUE, # and
// blank lines between them, at most kSettingsFileMostBytes in all.
inline constexpr std::string_view kSettingsFileName = "SETTINGS.INI";
inline constexpr std::size_t kSettingsFileMostBytes = 4096;
inline constexpr std::string_view kHandInVariable = "TEMPERIX_HAND_IN";

// Where the settings come from, below the command line: the environment's
// values (empty when unset) and the settings file's text.
struct SettingSources {
  std::string_view colours_variable;
  std::string_view hand_in_variable;
  std::string_view file;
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
[[nodiscard]] ChosenScreenSettings choose_screen_settings(const Arguments& arguments, const SettingSources& sources);
[[nodiscard]] ChosenScreenSettings choose_screen_settings(const Arguments& arguments, std::string_view colours_variable);

struct SettingsFile {
  std::string text;
  // Why the file is not read; empty when it is there and read, or not there.
  std::string problem;
};
// The settings file of the directory open as `directory`: a regular file,
// or a link of the user's own to one, of at most kSettingsFileMostBytes.
[[nodiscard]] SettingsFile read_settings_file(int directory);

}  // namespace temperix
