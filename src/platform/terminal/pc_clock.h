#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace temperix {

using Nanoseconds = std::int64_t;

// The PC timer's tick count after `elapsed` (1193182 / 65536 ticks a second).
constexpr std::uint64_t pc_ticks(Nanoseconds elapsed) {
  const auto ns = static_cast<std::uint64_t>(elapsed < 0 ? 0 : elapsed);
  const std::uint64_t pulses = ns / 1000000000U * 1193182U + ns % 1000000000U * 1193182U / 1000000000U;
  return pulses / 65536U;
}

// When tick number `tick` begins, counted from the same origin as pc_ticks.
constexpr Nanoseconds pc_tick_start(std::uint64_t tick) {
  const std::uint64_t pulses = tick * 65536U;
  const std::uint64_t ns = pulses / 1193182U * 1000000000U + (pulses % 1193182U * 1000000000U + 1193181U) / 1193182U;
  return static_cast<Nanoseconds>(ns);
}

// The time of day as the PC shows it: derived from the ticks since
// midnight, so that it moves in steps of a tick.
TimeOfDay pc_time_of_day(Nanoseconds since_midnight);

inline constexpr Nanoseconds kNanosecondsPerDay = 86'400'000'000'000;

// The steady clock, for spans; the local wall clock since midnight.
Nanoseconds monotonic_now();
Nanoseconds local_time_since_midnight();

// The PC's clock where there is no terminal, for the line mode: the ticks
// since it was made, and the local time of day in the PC's steps, which
// stands still from each hold to its release. The full screen's clock is
// the same but for the ticks, which stand still too while its screen is
// hidden.
// Today's date by the local clock.
CalendarDate local_date();

class SystemClock final : public Clock {
 public:
  SystemClock() : started_(monotonic_now()) {}
  [[nodiscard]] std::uint16_t ticks() override;
  [[nodiscard]] TimeOfDay time_of_day() override;
  void hold_time_of_day() override;
  void release_time_of_day() override;
  [[nodiscard]] CalendarDate date() override { return local_date(); }

 private:
  Nanoseconds started_;
  int holds_ = 0;
  Nanoseconds held_at_ = 0;
  Nanoseconds held_for_ = 0;
};

}  // namespace temperix
