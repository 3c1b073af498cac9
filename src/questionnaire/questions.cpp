#include "questionnaire/questionnaire.h"

#include "console/choice_places.h"
#include "data/help_topics.h"

namespace temperix {
namespace {

// Question q's own help follows the first question's.
constexpr std::uint16_t question_help(int q) { return static_cast<std::uint16_t>(help_topic::Question1 + q - 1); }

constexpr int kIntroductionLines = 15;
constexpr std::uint8_t kQuestionColumn = 16;
constexpr int kQuestionRow = 5;
constexpr Rect kQuestionArea{kQuestionRow, kQuestionColumn, 17, 66};

}  // namespace

void Questionnaire::clear_screen_areas() {
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
}

void Questionnaire::open_help_on(std::uint16_t help_topic) {
  console_.help_topic = help_topic;
  console_.open_help();
}

void Questionnaire::start_question_timer() { timer_start_ = console_.platform.clock.time_of_day(); }

void Questionnaire::stop_question_timer(int q) {
  add_elapsed(times_[static_cast<std::size_t>(q - 1)], timer_start_, console_.platform.clock.time_of_day());
}

bool Questionnaire::show_introduction() {
  console_.text.set_text_column(2);
  Bytes rest = document_.page_text(0);
  for (int row = 2; row < 2 + kIntroductionLines && !rest.empty(); ++row)
    rest = rest.subspan(console_.text.put_text(row, rest).next);
  console_.legend.show_context(legend::Ready);
  for (;;) {
    const Key key = console_.menu_key(help_topic::Introduction);
    if (key.scan == scan::Enter) {
      clear_screen_areas();
      return true;
    }
    if (key.scan == scan::Esc) {
      clear_screen_areas();
      return false;
    }
    console_.keys.wrong_key();
  }
}

QuestionnaireResult Questionnaire::take_questionnaire() {
  skip_count_ = 0;
  if (!document_.load_questionnaire()) return QuestionnaireResult::Abandoned;
  if (!show_introduction()) return QuestionnaireResult::Abandoned;

  QuestionnaireResult result = QuestionnaireResult::Save;
  question_number_ = 1;
  for (;;) {
    if (question_number_ > kQuestionCount) {
      result = end_of_assessment_menu();
      break;
    }
    const Asked asked = ask_question();
    if (asked == Asked::Quit) {
      result = QuestionnaireResult::Abandoned;
      break;
    }
    if (asked == Asked::Undo) review_answers(question_number_);
  }
  clear_screen_areas();
  return result;
}

void Questionnaire::show_question(int q) {
  console_.text.set_text_column(kQuestionColumn);
  Bytes rest = document_.page_text(static_cast<std::uint16_t>(q));
  for (int row = kQuestionRow; !rest.empty() && row < kScreenRows; ++row) {
    const TextEnd end = console_.text.put_text(row, rest);
    rest = rest.subspan(end.next);
    if (end.end_byte == code::PageEnd) break;
  }
  // The answer lines, "A: ..." and "B: ...", answer when clicked.
  offer_choices(console_.places, kQuestionArea, kQuestionRow, kQuestionColumn,
                document_.page_text(static_cast<std::uint16_t>(q)), 'A', 'B');
}

Questionnaire::Asked Questionnaire::ask_question() {
  const int q = question_number_;
  show_question(q);
  console_.legend.show_context(q == 1 ? legend::FirstQuestion
                               : may_skip() ? legend::Question
                                            : legend::QuestionNoSkips);
  start_question_timer();
  for (;;) {
    console_.help_topic = help_topic::Questions;
    console_.keys.set_standard_style();
    const Key key = console_.keys.wait_key();
    if (console_.legend.flashing()) console_.legend.restore();

    if (key.code != 0 && (key.scan == scan::A || key.scan == scan::B)) {
      answer(q) = key.scan == scan::A ? 'A' : 'B';
    } else if (key.code != 0 && key.scan == scan::S && may_skip()) {
      answer(q) = 'S';
      ++skip_count_;
    } else if (key.code != 0 && key.scan == scan::M) {
      open_help_on(question_help(q));
      continue;
    } else if (key.code != 0 && key.scan == scan::U && q > 1) {
      stop_question_timer(q);
      clear_screen_areas();
      return Asked::Undo;
    } else if (key.scan == scan::Esc) {
      stop_question_timer(q);
      if (console_.box.confirm_quit_assessment()) return Asked::Quit;
      start_question_timer();
      continue;
    } else if (is_help_key(key)) {
      stop_question_timer(q);
      open_help_on(help_topic::Questions);
      start_question_timer();
      continue;
    } else {
      console_.keys.wrong_key();
      continue;
    }
    console_.keys.click();
    clear_screen_areas();
    stop_question_timer(q);
    ++question_number_;
    return Asked::Answered;
  }
}

void Questionnaire::draw_answer_box(int q) {
  Screen& screen = console_.platform.screen;
  constexpr std::uint8_t top[] = {0xDA, 0xC4, 0xC4, 0xC4, 0xBF};
  constexpr std::uint8_t bottom[] = {0xC0, 0xC4, 0xC4, 0xC4, 0xD9};
  const std::uint8_t middle[] = {0xB3, ' ', answer(q), ' ', 0xB3};
  for (int i = 0; i < 5; ++i) {
    const auto at = static_cast<std::size_t>(i);
    screen.put(15, 32 + i, top[at], attr::Bright);
    screen.put(16, 32 + i, middle[at], attr::Bright);
    screen.put(17, 32 + i, bottom[at], attr::Bright);
  }
}

void Questionnaire::review_answers(int origin) {
  int q = origin - 1;
  for (;;) {
    show_question(q);
    draw_answer_box(q);
    if (q == 1) {
      console_.legend.show_context(may_skip() ? legend::ReviewFirst : legend::ReviewFirstNoSkips);
    } else {
      console_.legend.show_context(may_skip() ? legend::Review : legend::ReviewNoSkips);
    }
    bool changed = false;
    bool next_question = false;
    start_question_timer();
    while (!changed && !next_question) {
      console_.help_topic = help_topic::ChangeAnswer;
      console_.keys.set_standard_style();
      const Key key = console_.keys.wait_key();
      if (console_.legend.flashing()) console_.legend.restore();

      if (key.code != 0 && (key.scan == scan::A || key.scan == scan::B)) {
        if (answer(q) == 'S') --skip_count_;
        answer(q) = key.scan == scan::A ? 'A' : 'B';
        changed = true;
      } else if (key.code != 0 && key.scan == scan::S && may_skip()) {
        if (answer(q) != 'S') ++skip_count_;
        answer(q) = 'S';
        changed = true;
      } else if (key.scan == scan::Left) {
        if (q == 1) {
          console_.keys.wrong_key();
          start_question_timer();
          continue;
        }
        clear_screen_areas();
        --q;
        next_question = true;
      } else if (key.scan == scan::Right) {
        if (++q == origin) break;
        clear_screen_areas();
        next_question = true;
      } else if (key.code != 0 && key.scan == scan::M) {
        open_help_on(question_help(q));
      } else if (is_help_key(key)) {
        stop_question_timer(q);
        open_help_on(help_topic::ChangeAnswer);
        start_question_timer();
      } else if (key.scan == scan::Esc) {
        break;
      } else {
        console_.keys.wrong_key();
      }
    }
    if (changed) {
      console_.keys.click();
      stop_question_timer(q);
    }
    if (!next_question) break;
  }
  clear_screen_areas();
  question_number_ = origin;
}

}  // namespace temperix
