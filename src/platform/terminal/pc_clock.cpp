#include "platform/terminal/pc_clock.h"

#include <ctime>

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

Nanoseconds monotonic_now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<Nanoseconds>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Nanoseconds local_time_since_midnight() {
  timespec wall{};
  ::clock_gettime(CLOCK_REALTIME, &wall);
  tm local{};
  ::localtime_r(&wall.tv_sec, &local);
  return (static_cast<Nanoseconds>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1'000'000'000 +
         wall.tv_nsec;
}

CalendarDate local_date() {
  const std::time_t at = ::time(nullptr);
  tm local{};
  ::localtime_r(&at, &local);
  return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::uint8_t>(local.tm_mday)};
}

std::uint16_t SystemClock::ticks() { return static_cast<std::uint16_t>(pc_ticks(monotonic_now() - started_)); }

TimeOfDay SystemClock::time_of_day() {
  const Nanoseconds now = monotonic_now();
  const Nanoseconds stood_still = ((holds_ > 0 ? now - held_at_ : 0) + held_for_) % kNanosecondsPerDay;
  return pc_time_of_day((local_time_since_midnight() - stood_still + kNanosecondsPerDay) % kNanosecondsPerDay);
}

void SystemClock::hold_time_of_day() {
  if (holds_++ == 0) held_at_ = monotonic_now();
}

void SystemClock::release_time_of_day() {
  if (holds_ > 0 && --holds_ == 0) held_for_ += monotonic_now() - held_at_;
}

}  // namespace temperix
