#pragma once
#include "platform/screen.h"

namespace temperix {

struct FocusPlace {
  int row = 0;
  int column = 0;
  friend constexpr bool operator==(FocusPlace, FocusPlace) = default;
};

// Where a screen has its focus: the field being typed in, the answer line,
// the first choice of a menu, the Y of a question. The screen shows it to a
// reader that follows the cursor, where it is asked to.
class Focus {
 public:
  explicit Focus(Screen& screen) : screen_(screen) {}

  void at(int row, int column) { at(FocusPlace{row, column}); }
  void at(FocusPlace place) {
    place_ = place;
    screen_.set_focus(place.row, place.column);
  }
  [[nodiscard]] FocusPlace place() const { return place_; }

  // A box or a window takes the focus while it is open and gives it back
  // when it closes, however it closes.
  class Lent {
   public:
    explicit Lent(Focus& focus) : focus_(focus), kept_(focus.place()) {}
    ~Lent() { focus_.at(kept_); }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

   private:
    Focus& focus_;
    FocusPlace kept_;
  };

 private:
  Screen& screen_;
  FocusPlace place_{};
};

}  // namespace temperix
