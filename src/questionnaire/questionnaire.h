#pragma once
#include <array>
#include <cstdint>

#include "console/console.h"
#include "model/answer_string.h"
#include "model/question_times.h"

namespace temperix {

enum class QuestionnaireResult : std::uint8_t { Save, Abandoned };

// What the questions need of the loaded questionnaire document.
class QuestionDocument {
 public:
  virtual ~QuestionDocument() = default;
  // Loads it; false (after telling the person) when it is missing or damaged.
  virtual bool load_questionnaire() = 0;
  // From the page's first byte on; page 0 is the introduction, page q question q.
  [[nodiscard]] virtual Bytes page_text(std::uint16_t page) const = 0;
};

// The 70 questions with their answering keys, reviews of earlier answers,
// answering times and the end-of-assessment menu.
class Questionnaire {
 public:
  static constexpr int kMaxSkips = 10;

  Questionnaire(Console& console, QuestionDocument& document) : console_(console), document_(document) {}

  QuestionnaireResult take_questionnaire();
  void review_answers(int origin);
  QuestionnaireResult end_of_assessment_menu();

  void clear_times() { times_.fill(MinutesSeconds{}); }

  [[nodiscard]] const AnswerString& answers() const { return answers_; }
  [[nodiscard]] const QuestionTimes& times() const { return times_; }
  [[nodiscard]] int skip_count() const { return skip_count_; }
  [[nodiscard]] int question_number() const { return question_number_; }

 private:
  enum class Asked { Answered, Quit, Undo };

  bool show_introduction();
  Asked ask_question();
  void show_question(int q);
  void draw_answer_box(int q);
  void start_question_timer();
  void stop_question_timer(int q);
  void open_help_on(std::uint16_t topic);
  void clear_screen_areas();
  [[nodiscard]] bool may_skip() const { return skip_count_ < kMaxSkips; }
  [[nodiscard]] std::uint8_t& answer(int q) { return answers_[static_cast<std::size_t>(q - 1)]; }

  Console& console_;
  QuestionDocument& document_;
  AnswerString answers_{};
  QuestionTimes times_{};
  int skip_count_ = 0;
  int question_number_ = 1;
  TimeOfDay timer_start_{};
};

}  // namespace temperix
