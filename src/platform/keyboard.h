#pragma once
#include <cstdint>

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
  // Sleeps until a key may be waiting or the tick counter reaches `tick`
  // (compared in 16 bits, as the counter wraps), so that a wait for a tick
  // some way off wakes once rather than on every tick. It may return sooner,
  // and does at once when that tick has come.
  virtual void idle_until(std::uint16_t tick) = 0;
};

}  // namespace temperix
