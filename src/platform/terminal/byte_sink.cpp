#include "platform/terminal/byte_sink.h"

namespace temperix {

void OutputBuffer::put_number(unsigned value) {
  std::array<char, 10> digits{};
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) put(digits[--n]);
}

void OutputBuffer::flush() {
  if (used_ == 0) return;
  sink_->write(std::span<const char>(bytes_.data(), used_));
  used_ = 0;
}

}  // namespace temperix
