#include <cstdio>

#include "platform/terminal/terminal_platform.h"
#include "shell/application.h"

int main() {
  temperix::TerminalPlatform terminal;
  if (!terminal.start()) {
    std::fprintf(stderr, "temperix: %s\n", terminal.error());
    return 1;
  }
  {
    temperix::Application app(terminal.platform());
    app.run();
  }
  terminal.stop();
  return 0;
}
