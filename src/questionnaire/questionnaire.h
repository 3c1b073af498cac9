#pragma once
#include <array>
#include <cstdint>

#include "console/console.h"
#include "model/question_flow.h"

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
  static constexpr int kMaxSkips = QuestionFlow::kMaxSkips;

  Questionnaire(Console& console, QuestionDocument& document) : console_(console), document_(document) {}

  QuestionnaireResult take_questionnaire();
  void review_answers(int origin);
  QuestionnaireResult end_of_assessment_menu();

  void clear_times() { flow_.clear_times(); }

  [[nodiscard]] const QuestionFlow& flow() const { return flow_; }
  [[nodiscard]] const AnswerString& answers() const { return flow_.answers(); }
  [[nodiscard]] const QuestionTimes& times() const { return flow_.times(); }
  [[nodiscard]] int skip_count() const { return flow_.skip_count(); }
  [[nodiscard]] int question_number() const { return flow_.question_number(); }

 private:
  enum class Asked { Answered, Quit, Undo };

  bool show_introduction();
  Asked ask_question();
  void show_question(int q);
  void draw_answer_box(int q);
  void start_question_timer();
  void stop_question_timer(int q);
  void open_help_on(std::uint16_t topic);
  // Esc's question, in a question or the end menu; true for yes.
  bool confirm_quit_assessment();
  void clear_screen_areas();

  Console& console_;
  QuestionDocument& document_;
  QuestionFlow flow_;
};

}  // namespace temperix
