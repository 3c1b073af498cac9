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

}  // namespace temperix
