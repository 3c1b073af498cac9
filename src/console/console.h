#pragma once
#include <cstdint>

#include "console/help_opener.h"
#include "console/hit_map.h"
#include "console/key_wait.h"
#include "console/legend.h"
#include "console/message_box.h"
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
  void open_help();

  // A menu's wait: sets its help topic and the standard indicator, restores a
  // flashing legend, and serves F1 itself. Returns every other key.
  Key menu_key(std::uint16_t help_topic);
  // The letter a menu of A to `last` takes from a key, or 0 after the
  // wrong-key cue.
  std::uint8_t menu_letter(Key key, char last);

  Platform platform;
  TextScreen text;
  Legend legend;
  HitMap places;
  KeyWait keys;
  MessageBox box;
  std::uint16_t help_topic = 0;

 private:
  HelpOpener* help_ = nullptr;
};

[[nodiscard]] constexpr bool is_help_key(Key key) { return key.scan == scan::F1 || key.scan == scan::ShiftF1; }

}  // namespace temperix
