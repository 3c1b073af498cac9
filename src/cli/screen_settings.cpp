#include "cli/screen_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "platform/posix/data_file.h"
#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

constexpr std::string_view kColoursName = "colours";
constexpr std::string_view kHandInName = "hand-in";
constexpr std::string_view kCursorName = "cursor";

std::string quoted(std::string_view text) {
  std::string q = "'";
  q += text;
  q += '\'';
  return q;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Why a hand-in box's path is not taken; empty when it is.
std::string hand_in_fault(std::string_view path) {
  if (path.find('\0') != std::string_view::npos || path.size() >= 4096) return "is not a path";
  if (!path.starts_with('/')) return "is not an absolute path";
  return {};
}

struct FileSettings {
  std::optional<ColourSetting> colours;
  std::optional<bool> cursor;
  std::optional<std::string> hand_in;
};

// TEMPERIX_CURSOR's and the file's cursor value: 1 or 0.
std::optional<bool> parse_cursor_setting(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

FileSettings read_lines(std::string_view text, std::vector<std::string>& ignored) {
  FileSettings found;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.starts_with('#')) continue;
    const auto ignore = [&](const std::string& why) {
      ignored.push_back(std::string(kSettingsFileName) + " line " + std::to_string(number) + ": " + why +
                        "; the line is ignored");
    };
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      ignore("it is not NAME = VALUE");
      continue;
    }
    const std::string_view name = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (name == kColoursName) {
      const auto setting = parse_colour_setting(value);
      if (!setting) ignore("colours takes " + std::string(kColourSettingValues) + ", not " + quoted(value));
      else if (found.colours) ignore("colours is given twice");
      else found.colours = setting;
    } else if (name == kCursorName) {
      const auto setting = parse_cursor_setting(value);
      if (!setting) ignore("cursor takes 1 or 0, not " + quoted(value));
      else if (found.cursor) ignore("cursor is given twice");
      else found.cursor = setting;
    } else if (name == kHandInName) {
      const std::string why = hand_in_fault(value);
      if (!why.empty()) ignore("hand-in " + quoted(value) + " " + why);
      else if (found.hand_in) ignore("hand-in is given twice");
      else found.hand_in = std::string(value);
    } else {
      ignore("there is no setting " + quoted(name) + " (there are colours, cursor and hand-in)");
    }
  }
  return found;
}

}  // namespace

ChosenScreenSettings choose_screen_settings(const Arguments& arguments, const ScreenEnvironment& environment) {
  ChosenScreenSettings chosen;
  const FileSettings file = read_lines(environment.file, chosen.ignored);
  if (arguments.colours) {
    chosen.settings.colours = *arguments.colours;
  } else if (!environment.colours_variable.empty()) {
    const auto setting = parse_colour_setting(environment.colours_variable);
    if (!setting) {
      chosen.error = std::string(kColoursVariable) + " is " + quoted(environment.colours_variable) + "; it takes " +
                     std::string(kColourSettingValues);
      return chosen;
    }
    chosen.settings.colours = *setting;
  } else if (file.colours) {
    chosen.settings.colours = *file.colours;
  }

  if (arguments.cursor) {
    chosen.settings.cursor = true;
  } else if (!environment.cursor_variable.empty()) {
    const auto setting = parse_cursor_setting(environment.cursor_variable);
    if (!setting) {
      chosen.error = std::string(kCursorVariable) + " is " + quoted(environment.cursor_variable) + "; it takes 1 or 0";
      return chosen;
    }
    chosen.settings.cursor = *setting;
  } else if (file.cursor) {
    chosen.settings.cursor = *file.cursor;
  }

  if (!environment.hand_in_variable.empty()) {
    const std::string why = hand_in_fault(environment.hand_in_variable);
    if (!why.empty()) {
      chosen.error = std::string(kHandInVariable) + " " + quoted(environment.hand_in_variable) + " " + why;
      return chosen;
    }
    chosen.settings.hand_in = environment.hand_in_variable;
  } else if (file.hand_in) {
    chosen.settings.hand_in = *file.hand_in;
  }

  const bool no_screen = environment.term == "dumb" || !environment.input_is_terminal || !environment.output_is_terminal;
  chosen.settings.front_end = arguments.lines || no_screen ? FrontEnd::Lines : FrontEnd::FullScreen;
  return chosen;
}

SettingsFile read_settings_file(int directory) {
  SettingsFile out;
  const data_file::Opened file =
      data_file::open_existing(directory, kSettingsFileName, O_RDONLY, data_file::Links::OwnOnly);
  const std::string name(kSettingsFileName);
  if (!file.ok()) {
    switch (file.refusal) {
      case data_file::Refusal::Missing:
        break;
      case data_file::Refusal::NotRegular:
        out.problem = name + " is not a regular file; it is ignored";
        break;
      case data_file::Refusal::ForeignLink:
        out.problem = name + " is a link another user made; it is ignored";
        break;
      default:
        out.problem = name + " cannot be opened (" + std::strerror(file.error) + "); it is ignored";
        break;
    }
    return out;
  }
  std::array<char, kSettingsFileMostBytes + 1> bytes{};
  std::size_t size = 0;
  for (;;) {
    const ssize_t n = retry_interrupted([&] { return ::read(file.fd, bytes.data() + size, bytes.size() - size); });
    if (n <= 0) {
      if (n < 0) out.problem = name + " cannot be read (" + std::strerror(errno) + "); it is ignored";
      break;
    }
    size += static_cast<std::size_t>(n);
    if (size == bytes.size()) break;
  }
  ::close(file.fd);
  if (out.problem.empty() && size > kSettingsFileMostBytes)
    out.problem = name + " is larger than " + std::to_string(kSettingsFileMostBytes) + " bytes; it is ignored";
  if (out.problem.empty()) out.text.assign(bytes.data(), size);
  return out;
}

}  // namespace temperix
