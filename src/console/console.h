#pragma once
#include <cstdint>

#include "console/focus.h"
#include "console/help_opener.h"
#include "console/hit_map.h"
#include "console/key_wait.h"
#include "console/legend.h"
#include "console/message_box.h"
#include "console/program_end.h"
#include "console/quit_question.h"
#include "console/text_screen.h"
#include "platform/platform.h"

namespace temperix {

// The console subsystem: screen text, legend, key wait and message box, and
// the settings of the screen in use.
class Console {
 public:
  explicit Console(Platform platform);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void connect_help(HelpOpener& help) { help_ = &help; }
  // From then on Ctrl+C asks whether to quit in every wait, and Y ends the
  // program through `end`.
  void connect_end(ProgramEnd& end);
  // Help over help would overwrite what the first window saved: refused
  // with a beep (reached only through the quit question).
  void open_help();

  // A menu's wait: sets its help topic and the standard indicator, restores a
  // flashing legend, and serves F1 itself. Returns every other key.
  Key menu_key(std::uint16_t help_topic);
  // The letter a menu of A to `last` takes from a key, or 0 after the
  // wrong-key cue.
  std::uint8_t menu_letter(Key key, char last);

  Platform platform;
  Focus focus;
  TextScreen text;
  Legend legend;
  HitMap places;
  KeyWait keys;
  MessageBox box;
  QuitQuestion quit_question;
  std::uint16_t help_topic = 0;

 private:
  HelpOpener* help_ = nullptr;
  bool help_open_ = false;
};

[[nodiscard]] constexpr bool is_help_key(Key key) { return key.scan == scan::F1 || key.scan == scan::ShiftF1; }

}  // namespace temperix
