#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "cli/arguments.h"
#include "cli/run_command.h"
#include "cli/screen_settings.h"
#include "platform/posix/hand_in_box.h"
#include "platform/posix/posix_files.h"
#include "platform/printer/printer_service.h"
#include "platform/sound/tone_player.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/application.h"

namespace {

const char* variable(std::string_view name) {
  const char* value = std::getenv(name.data());
  return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  const temperix::ParsedArguments parsed = temperix::parse_arguments(args);
  // A command runs without the screen, and a command line refused says why there.
  if (!parsed.error.empty() || parsed.arguments.command != temperix::Arguments::Command::Screen)
    return temperix::run_command(args);

  temperix::PosixFiles files;
  const temperix::SettingsFile settings =
      files.directory() >= 0 ? temperix::read_settings_file(files.directory()) : temperix::SettingsFile{};
  const temperix::ChosenScreenSettings chosen = temperix::choose_screen_settings(
      parsed.arguments,
      {variable(temperix::kColoursVariable), variable(temperix::kHandInVariable), settings.text});
  if (!settings.problem.empty()) std::fprintf(stderr, "temperix: %s\n", settings.problem.c_str());
  for (const std::string& line : chosen.ignored) std::fprintf(stderr, "temperix: %s\n", line.c_str());
  if (!chosen.error.empty()) {
    std::fprintf(stderr, "temperix: %s\n", chosen.error.c_str());
    return 2;
  }

  // Earlier versions linked the installed data into the data directory on
  // every start; it is read where it is installed now.
  files.remove_installed_links();

  std::optional<temperix::PosixHandInBox> hand_in_box;
  if (!chosen.settings.hand_in.empty()) hand_in_box.emplace(chosen.settings.hand_in);
  temperix::TonePlayer tones;
  temperix::TerminalPlatform terminal(tones);
  temperix::PrinterService printer;
  terminal.use_colours(chosen.settings.colours);
  if (!terminal.start()) {
    std::fprintf(stderr, "temperix: %s\n", terminal.error());
    return 1;
  }
  {
    temperix::Application app(terminal.platform(files, printer));
    if (hand_in_box) app.hand_in_box = &*hand_in_box;
    app.run();
  }
  terminal.stop();
  return 0;
}
