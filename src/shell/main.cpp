#include <cstdio>
#include <cstdlib>
#include <span>

#include "cli/arguments.h"
#include "cli/run_command.h"
#include "cli/screen_settings.h"
#include "platform/posix/posix_files.h"
#include "platform/printer/printer_service.h"
#include "platform/sound/tone_player.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/application.h"

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  const temperix::ParsedArguments parsed = temperix::parse_arguments(args);
  // A command runs without the screen, and a command line refused says why there.
  if (!parsed.error.empty() || parsed.arguments.command != temperix::Arguments::Command::Screen)
    return temperix::run_command(args);
  const char* colours = std::getenv(temperix::kColoursVariable.data());
  const temperix::ChosenScreenSettings chosen =
      temperix::choose_screen_settings(parsed.arguments, colours != nullptr ? colours : "");
  if (!chosen.error.empty()) {
    std::fprintf(stderr, "temperix: %s\n", chosen.error.c_str());
    return 2;
  }

  temperix::PosixFiles files;
  // Earlier versions linked the installed data into the data directory on
  // every start; it is read where it is installed now.
  files.remove_installed_links();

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
    app.run();
  }
  terminal.stop();
  return 0;
}
