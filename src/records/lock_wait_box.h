#pragma once
#include <cstdint>

#include "console/console.h"
#include "model/lock_wait.h"

namespace temperix {

// The person's side of a wait for the record file's lock: a box says the
// file is in use for as long as the wait lasts, at most kWaitTicks; Esc gives
// up at once. Other keys are dropped, as printing drops them. It is asked
// between short tries for the lock, which do the waiting.
class LockWaitBox final : public LockWait {
 public:
  static constexpr std::uint16_t kWaitTicks = 91;  // five seconds

  explicit LockWaitBox(Console& console) : console_(console) {}

  [[nodiscard]] bool wait_on() override;
  void end_wait() override;

 private:
  Console& console_;
  bool shown_ = false;
  std::uint16_t started_ = 0;
};

}  // namespace temperix
