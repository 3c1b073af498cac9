#pragma once
#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace temperix {

inline constexpr int kQuestionCount = 70;

struct MinutesSeconds {
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;  // 0-59
  friend constexpr bool operator==(MinutesSeconds, MinutesSeconds) = default;
};

// Answering time per question, 1-70 at index q-1.
using QuestionTimes = std::array<MinutesSeconds, kQuestionCount>;

// Adds the time from `start` to `now` (minutes and seconds of the clock,
// taken modulo one hour) to `entry`.
void add_elapsed(MinutesSeconds& entry, TimeOfDay start, TimeOfDay now);

}  // namespace temperix
