#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "cli/arguments.h"
#include "cli/run_command.h"
#include "cli/screen_settings.h"
#include "lines/line_mode.h"
#include "platform/posix/data_directory.h"
#include "platform/posix/hand_in_box.h"
#include "platform/posix/posix_files.h"
#include "platform/printer/printer_service.h"
#include "platform/sound/tone_player.h"
#include "platform/terminal/pc_clock.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/application.h"

namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int run_lines(temperix::Files& files, temperix::Printer& printer, temperix::HandInBox* hand_in_box) {
  const bool utf8 = temperix::locale_is_utf8();
  temperix::FdLineInput input(STDIN_FILENO, utf8);
  temperix::FdOutput out(STDOUT_FILENO);
  temperix::LineOutput output(out, utf8);
  temperix::SystemClock clock;
  temperix::LineMode lines({clock, files, printer, input, output, ::isatty(STDIN_FILENO) == 0});
  lines.hand_in_box = hand_in_box;
  lines.end_process = [](int status) { std::exit(status); };
  lines.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  const temperix::ParsedArguments parsed = temperix::parse_arguments(args);
  // A command runs without the screen, and a command line refused says why there.
  if (!parsed.error.empty() || parsed.arguments.command != temperix::Arguments::Command::Screen)
    return temperix::run_command(args);
  temperix::ScreenEnvironment screen_environment{
      environment(temperix::kColoursVariable.data()), environment(temperix::kCursorVariable.data()),
      environment("TERM"), ::isatty(STDIN_FILENO) != 0, ::isatty(STDOUT_FILENO) != 0,
      environment(temperix::kHandInVariable.data()), {}};
  // A setting of the environment that is not taken stops the program before
  // anything is made.
  if (const temperix::ChosenScreenSettings early = temperix::choose_screen_settings(parsed.arguments, screen_environment);
      !early.error.empty()) {
    std::fprintf(stderr, "temperix: %s\n", early.error.c_str());
    return 2;
  }

  // The data directory the launcher names, made for the questionnaire
  // alone: a command makes nothing.
  const std::string_view home = environment("TEMPERIX_HOME");
  if (const std::string_view why = temperix::enter_data_directory(home); !why.empty()) {
    std::fprintf(stderr, "temperix: could not use the data directory %.*s: %.*s\n", static_cast<int>(home.size()),
                 home.data(), static_cast<int>(why.size()), why.data());
    return 1;
  }

  temperix::PosixFiles files;
  // The settings file of the data directory, below the environment.
  const temperix::SettingsFile settings =
      files.directory() >= 0 ? temperix::read_settings_file(files.directory()) : temperix::SettingsFile{};
  if (!settings.problem.empty()) std::fprintf(stderr, "temperix: %s\n", settings.problem.c_str());
  screen_environment.file = settings.text;
  const temperix::ChosenScreenSettings chosen = temperix::choose_screen_settings(parsed.arguments, screen_environment);
  for (const std::string& line : chosen.ignored) std::fprintf(stderr, "temperix: %s\n", line.c_str());

  // Earlier versions linked the installed data into the data directory on
  // every start; it is read where it is installed now.
  files.remove_installed_links();
  temperix::PrinterService printer;
  std::optional<temperix::PosixHandInBox> hand_in_box;
  if (!chosen.settings.hand_in.empty()) hand_in_box.emplace(chosen.settings.hand_in);
  temperix::HandInBox* box = hand_in_box ? &*hand_in_box : nullptr;
  if (chosen.settings.front_end == temperix::FrontEnd::Lines) return run_lines(files, printer, box);

  temperix::TonePlayer tones;
  temperix::TerminalPlatform terminal(tones);
  terminal.use_colours(chosen.settings.colours);
  terminal.use_cursor(chosen.settings.cursor);
  if (!terminal.start()) {
    std::fprintf(stderr, "temperix: %s\n", terminal.error());
    return 1;
  }
  {
    temperix::Application app(terminal.platform(files, printer));
    app.hand_in_box = box;
    app.run();
  }
  terminal.stop();
  return 0;
}
