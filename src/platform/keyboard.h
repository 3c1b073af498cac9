#pragma once
#include "platform/key.h"

namespace temperix {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  [[nodiscard]] virtual bool key_waiting() = 0;
  // Only after key_waiting() said yes.
  virtual Key read_key() = 0;
  // Sleeps until a key may be waiting or the tick counter may have moved, so
  // that a poll loop costs next to no CPU.
  virtual void idle() = 0;
};

}  // namespace temperix
