#pragma once
#include <cstdint>

namespace temperix {

struct TimeOfDay {
  std::uint8_t hours = 0;
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;
  std::uint8_t hundredths = 0;
};

struct CalendarDate {
  std::uint16_t year = 0;
  std::uint8_t month = 1;  // 1 to 12
  std::uint8_t day = 1;
};

// About 18.2 ticks a second, as the PC timer gives them.
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

class Clock {
 public:
  virtual ~Clock() = default;
  // Low 16 bits of the tick counter; wraps.
  [[nodiscard]] virtual std::uint16_t ticks() = 0;
  // Moves in tick steps, as on the PC.
  [[nodiscard]] virtual TimeOfDay time_of_day() = 0;
  // The time of day stands still from each hold to its release, so that an
  // interruption (the quit question Ctrl+C brings) costs no answering time;
  // the tick counter runs on for the wait inside it.
  virtual void hold_time_of_day() = 0;
  virtual void release_time_of_day() = 0;
  // Today's local date, for what is dated, such as a printed sheet.
  [[nodiscard]] virtual CalendarDate date() = 0;
};

}  // namespace temperix
