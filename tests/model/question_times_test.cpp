#include <gtest/gtest.h>

#include "model/question_times.h"

namespace temperix {
namespace {

TimeOfDay at(int minutes, int seconds) {
  return TimeOfDay{10, static_cast<std::uint8_t>(minutes), static_cast<std::uint8_t>(seconds), 0};
}

TEST(QuestionTimes, ElapsedTimeAddsModuloOneHour) {
  struct Case {
    MinutesSeconds before;
    TimeOfDay start, now;
    MinutesSeconds after;
  };
  const Case cases[] = {
      {{0, 0}, at(10, 5), at(11, 55), {1, 50}},
      {{1, 50}, at(20, 0), at(20, 20), {2, 10}},    // seconds carry into minutes
      {{0, 0}, at(59, 50), at(0, 10), {0, 20}},     // across the hour
      {{0, 0}, at(30, 40), at(31, 20), {0, 40}},    // borrow a minute
      {{0, 0}, at(5, 0), at(5, 0), {0, 0}},
      {{3, 59}, at(0, 0), at(0, 1), {4, 0}},
  };
  for (const auto& c : cases) {
    MinutesSeconds entry = c.before;
    add_elapsed(entry, c.start, c.now);
    EXPECT_EQ(entry, c.after) << int{c.start.minutes} << ":" << int{c.start.seconds};
  }
}

}  // namespace
}  // namespace temperix
