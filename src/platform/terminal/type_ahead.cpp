#include "platform/terminal/type_ahead.h"

namespace temperix {

bool TypeAhead::push(Key key, std::int64_t now_ms) {
  last_arrival_ms_ = now_ms;
  if (count_ == kCapacity) {
    if (!flooding_) overflow_beep_ = true;
    flooding_ = true;
    return false;
  }
  entries_[(head_ + count_) % kCapacity] = Entry{key, flooding_};
  ++count_;
  return true;
}

Key TypeAhead::pop() {
  const Entry entry = entries_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  last_hushed_ = entry.hushed;
  return entry.key;
}

void TypeAhead::clear() {
  head_ = 0;
  count_ = 0;
  last_hushed_ = false;
}

bool TypeAhead::take_overflow_beep() {
  const bool asked = overflow_beep_;
  overflow_beep_ = false;
  return asked;
}

void TypeAhead::silence(std::int64_t now_ms) {
  if (count_ == 0 && now_ms - last_arrival_ms_ >= kQuietSpellMs) flooding_ = false;
}

void TypeAhead::hush_waiting() {
  for (std::size_t i = 0; i < count_; ++i) entries_[(head_ + i) % kCapacity].hushed = true;
}

bool TypeAhead::take_hushed() {
  const bool hushed = last_hushed_;
  last_hushed_ = false;
  return hushed;
}

}  // namespace temperix
