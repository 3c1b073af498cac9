#include "platform/terminal/pc_clock.h"

namespace temperix {

TimeOfDay pc_time_of_day(Nanoseconds since_midnight) {
  const std::uint64_t ticks = pc_ticks(since_midnight);
  const std::uint64_t hundredths = ticks * 65536U * 100U / 1193182U;
  TimeOfDay t;
  t.hundredths = static_cast<std::uint8_t>(hundredths % 100);
  t.seconds = static_cast<std::uint8_t>(hundredths / 100 % 60);
  t.minutes = static_cast<std::uint8_t>(hundredths / 6000 % 60);
  t.hours = static_cast<std::uint8_t>(hundredths / 360000 % 24);
  return t;
}

}  // namespace temperix
