#include <cstdio>
#include <span>

#include "cli/run_command.h"
#include "platform/posix/posix_files.h"
#include "platform/printer/printer_service.h"
#include "platform/sound/tone_player.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/application.h"

int main(int argc, char** argv) {
  // Any argument is a command, run without the screen.
  if (argc > 1) return temperix::run_command(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));

  temperix::TonePlayer tones;
  temperix::TerminalPlatform terminal(tones);
  temperix::PosixFiles files;
  temperix::PrinterService printer;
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
