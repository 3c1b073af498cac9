#include "records/lock_wait_box.h"

#include "model/centred_message.h"

namespace temperix {
namespace {

constexpr MessageText kInUse = centred_message("FILE.PRF is in use...waiting  (Esc gives up)");

}  // namespace

bool LockWaitBox::wait_on() {
  const Platform& platform = console_.platform;
  if (!shown_) {
    console_.box.open(as_view(kInUse));
    started_ = platform.clock.ticks();
    shown_ = true;
  }
  // No sleep here: each try for the lock waits a little itself, and a
  // tick's sleep would keep the lock untaken long after it is let go.
  while (platform.keyboard.key_waiting())
    if (console_.keys.read_waiting_key().scan == scan::Esc) return false;
  return static_cast<std::uint16_t>(platform.clock.ticks() - started_) < kWaitTicks;
}

void LockWaitBox::end_wait() {
  if (shown_) console_.box.close();
  shown_ = false;
}

}  // namespace temperix
