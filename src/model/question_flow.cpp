#include "model/question_flow.h"

namespace temperix {

void QuestionFlow::start() {
  skip_count_ = 0;
  question_number_ = kFirstQuestion;
}

void QuestionFlow::answer(std::uint8_t letter) {
  if (!accepts(letter)) return;
  if (letter == 'S') ++skip_count_;
  answers_[static_cast<std::size_t>(question_number_ - 1)] = letter;
}

void QuestionFlow::change(int q, std::uint8_t letter) {
  if (!accepts(letter)) return;
  std::uint8_t& held = answers_[static_cast<std::size_t>(q - 1)];
  if (held == 'S' && letter != 'S') --skip_count_;
  if (held != 'S' && letter == 'S') ++skip_count_;
  held = letter;
}

void QuestionFlow::stop_timer(int q, TimeOfDay now) {
  add_elapsed(times_[static_cast<std::size_t>(q - 1)], timer_start_, now);
}

}  // namespace temperix
