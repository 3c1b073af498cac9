#include "model/question_times.h"

namespace temperix {

void add_elapsed(MinutesSeconds& entry, TimeOfDay start, TimeOfDay now) {
  int minutes = (now.minutes - start.minutes + 60) % 60;
  int seconds = now.seconds - start.seconds;
  if (seconds < 0) {
    seconds += 60;
    minutes = (minutes + 59) % 60;
  }
  int total_seconds = entry.seconds + seconds;
  if (total_seconds >= 60) {
    total_seconds -= 60;
    ++minutes;
  }
  entry.seconds = static_cast<std::uint8_t>(total_seconds);
  entry.minutes = static_cast<std::uint8_t>(entry.minutes + minutes);
}

}  // namespace temperix
