#include "console/key_wait.h"

namespace temperix {

Key KeyWait::wait_key() {
  for (;;) {
    const Key key = poll_key();
    if (interruption_ == nullptr || !is_interrupt_key(key)) return key;
    interruption_->interrupted();
  }
}

Key KeyWait::read_waiting_key() {
  const std::optional<Key> key = key_of(platform_.keyboard.read_key());
  if (!key) return Key{};
  if (interruption_ == nullptr || !is_interrupt_key(*key)) return *key;
  interruption_->interrupted();
  return Key{};
}

Key KeyWait::poll_key() {
  for (;;) {
    const std::uint16_t noted = platform_.clock.ticks();
    for (;;) {
      if (platform_.keyboard.key_waiting()) {
        if (const auto key = key_of(platform_.keyboard.read_key())) return *key;
        continue;
      }
      const auto elapsed = static_cast<std::uint16_t>(platform_.clock.ticks() - noted);
      if (elapsed >= style_.period) break;
      // Nothing changes before the next frame but a key: one sleep to it.
      platform_.keyboard.idle_until(static_cast<std::uint16_t>(noted + style_.period));
    }
    draw_next_frame();
  }
}

std::optional<Key> KeyWait::key_of(Key read) const {
  if (!is_mouse(read)) return read;
  return places_.key_for(read);
}

void KeyWait::draw_next_frame() {
  if (style_.frame_count == 0) return;
  ++frame_counter_;
  if (frame_counter_ >= style_.frame_count) frame_counter_ = 0;
  for (std::size_t i = 0; i < style_.width; ++i) {
    const std::size_t at = static_cast<std::size_t>(frame_counter_) * style_.width + i;
    if (at >= style_.frames.size()) break;
    platform_.screen.put(style_.row, style_.column + static_cast<int>(i),
                         static_cast<std::uint8_t>(style_.frames[at]), style_.attribute);
  }
}

void KeyWait::wrong_key() {
  legend_.flash();
  beep();
}

}  // namespace temperix
