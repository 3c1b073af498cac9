#pragma once
#include "platform/terminal/pc_clock.h"

namespace temperix {

// A clock that stands still while stopped, as often as it is stopped: the
// stopped spans are taken off the time it gives. Stops nest, so two reasons
// to stand still that overlap take their span off once.
class StoppableTime {
 public:
  void stop(Nanoseconds now) {
    if (stops_++ == 0) stopped_at_ = now;
  }
  void go_on(Nanoseconds now) {
    if (stops_ > 0 && --stops_ == 0) stopped_for_ += now - stopped_at_;
  }
  [[nodiscard]] bool stopped() const { return stops_ > 0; }
  [[nodiscard]] Nanoseconds at(Nanoseconds now) const { return (stops_ > 0 ? stopped_at_ : now) - stopped_for_; }

 private:
  int stops_ = 0;
  Nanoseconds stopped_at_ = 0;
  Nanoseconds stopped_for_ = 0;
};

}  // namespace temperix
