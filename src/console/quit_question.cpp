#include "console/quit_question.h"

#include "console/console.h"

namespace temperix {
namespace {

// Puts back the console's settings and the clock however the question ends,
// as the ending hook of a test leaves by an exception.
class Interrupted {
 public:
  Interrupted(Console& console, bool& open)
      : console_(console),
        open_(open),
        help_topic_(console.help_topic),
        box_(console.box.save_state()),
        style_(console.keys.style()),
        frame_counter_(console.keys.frame_counter()) {
    open_ = true;
    console_.platform.clock.hold_time_of_day();
  }
  ~Interrupted() {
    console_.help_topic = help_topic_;
    console_.box.restore_state(box_);
    console_.keys.restore_indicator(style_, frame_counter_);
    console_.platform.clock.release_time_of_day();
    open_ = false;
  }
  Interrupted(const Interrupted&) = delete;
  Interrupted& operator=(const Interrupted&) = delete;

 private:
  Console& console_;
  bool& open_;
  std::uint16_t help_topic_;
  BoxState box_;
  IndicatorStyle style_;
  std::uint8_t frame_counter_;
};

}  // namespace

void QuitQuestion::interrupted() {
  if (end_ == nullptr) return;
  if (open_) {
    end_->end_program();
    return;
  }
  const Interrupted scope(console_, open_);
  ask();
}

void QuitQuestion::ask() {
  Screen& screen = console_.platform.screen;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) screen_[static_cast<std::size_t>(r * kScreenColumns + c)] = screen.read(r, c);

  console_.keys.beep();
  console_.help_topic = MessageBox::kQuitHelpTopic;
  if (console_.box.present_question(MessageBox::kQuitQuestion) == BoxAnswer::Yes) {
    end_->end_program();
    return;
  }

  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell cell = screen_[static_cast<std::size_t>(r * kScreenColumns + c)];
      if (screen.read(r, c) != cell) screen.put(r, c, cell.ch, cell.attr);
    }
}

}  // namespace temperix
