#pragma once
#include <cstdint>

#include "model/answer_string.h"
#include "model/question_times.h"
#include "platform/clock.h"

namespace temperix {

// The rules of answering the questionnaire, whatever shows it: one answer
// per question, A, B or S, with at most ten skips; going back to change one
// earlier answer; and the time spent on each question, from the clock's
// minutes and seconds when it is put before the person to those when it is
// answered.
class QuestionFlow {
 public:
  static constexpr int kMaxSkips = 10;
  static constexpr int kFirstQuestion = 1;
  // The question number once the last is answered: the end menu's, from
  // which a review starts at the last question.
  static constexpr int kPastLast = kQuestionCount + 1;

  // A new questionnaire: no skips yet, the first question next. Answers
  // left from an earlier one are not read before they are written.
  void start();
  // The person data form clears the times when it opens.
  void clear_times() { times_.fill(MinutesSeconds{}); }

  [[nodiscard]] bool may_skip() const { return skip_count_ < kMaxSkips; }
  // U: from the second question on.
  [[nodiscard]] bool may_go_back() const { return question_number_ > kFirstQuestion; }
  // A and B always; S while skips are left.
  [[nodiscard]] bool accepts(std::uint8_t letter) const {
    return letter == 'A' || letter == 'B' || (letter == 'S' && may_skip());
  }
  // The answer to the question being asked, one `accepts` takes.
  void answer(std::uint8_t letter);
  // Question `q` answered again in a review, one `accepts` takes; a skip
  // replaced or put in place keeps the count of skips right.
  void change(int q, std::uint8_t letter);
  void next_question() { ++question_number_; }
  // Back where a review began.
  void return_to(int question) { question_number_ = question; }
  [[nodiscard]] bool finished() const { return question_number_ > kQuestionCount; }

  void start_timer(TimeOfDay now) { timer_start_ = now; }
  // Adds the time since start_timer to question q's entry.
  void stop_timer(int q, TimeOfDay now);

  [[nodiscard]] std::uint8_t answer_of(int q) const { return answers_[static_cast<std::size_t>(q - 1)]; }
  [[nodiscard]] const AnswerString& answers() const { return answers_; }
  [[nodiscard]] const QuestionTimes& times() const { return times_; }
  [[nodiscard]] int skip_count() const { return skip_count_; }
  [[nodiscard]] int question_number() const { return question_number_; }

 private:
  AnswerString answers_{};
  QuestionTimes times_{};
  int skip_count_ = 0;
  int question_number_ = kFirstQuestion;
  TimeOfDay timer_start_{};
};

// Where a review is: it begins on the question before `origin` and ends when
// it steps forward onto `origin` again, or changes one answer.
class ReviewPlace {
 public:
  explicit ReviewPlace(int origin) : origin_(origin), question_(origin - 1) {}

  [[nodiscard]] int question() const { return question_; }
  [[nodiscard]] int origin() const { return origin_; }
  [[nodiscard]] bool may_go_back() const { return question_ > QuestionFlow::kFirstQuestion; }
  void go_back() {
    if (may_go_back()) --question_;
  }
  // True once it has reached the origin: the review is over.
  bool go_forward() { return ++question_ >= origin_; }
  // A question the review may show: one before the origin.
  [[nodiscard]] bool may_show(int q) const { return q >= QuestionFlow::kFirstQuestion && q < origin_; }
  void show(int q) {
    if (may_show(q)) question_ = q;
  }

 private:
  int origin_;
  int question_;
};

}  // namespace temperix
