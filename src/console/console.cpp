#include "console/console.h"

namespace temperix {

Console::Console(Platform p)
    : platform(p), focus(p.screen), text(p.screen, &places), legend(p.screen), places(p.screen, legend), keys(p, legend, places),
      box(*this), quit_question(*this) {}

void Console::connect_end(ProgramEnd& end) {
  quit_question.connect_end(end);
  keys.connect_interruption(quit_question);
}

void Console::open_help() {
  if (help_ == nullptr) return;
  if (help_open_) {
    keys.beep();
    return;
  }
  // Cleared however the window ends, a test's script running out included.
  struct Open {
    bool& flag;
    explicit Open(bool& f) : flag(f) { flag = true; }
    ~Open() { flag = false; }
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
  } open(help_open_);
  help_->open_help();
}

Key Console::menu_key(std::uint16_t topic) {
  for (;;) {
    help_topic = topic;
    keys.set_standard_style();
    const Key key = keys.wait_key();
    if (legend.flashing()) legend.restore();
    if (!is_help_key(key)) return key;
    open_help();
  }
}

std::uint8_t Console::menu_letter(Key key, char last) {
  std::uint8_t letter = key.code;
  if (letter <= 0x40) {
    keys.wrong_key();
    return 0;
  }
  if (letter >= 0x61) letter = static_cast<std::uint8_t>(letter - 0x20);
  if (letter > static_cast<std::uint8_t>(last)) {
    keys.wrong_key();
    return 0;
  }
  return letter;
}

}  // namespace temperix
