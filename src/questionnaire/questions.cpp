#include "questionnaire/questionnaire.h"

#include "console/choice_places.h"
#include "data/help_topics.h"
#include "model/fixed_messages.h"

namespace temperix {
namespace {

// Question q's own help follows the first question's.
constexpr std::uint16_t question_help(int q) { return static_cast<std::uint16_t>(help_topic::Question1 + q - 1); }

constexpr int kIntroductionLines = 15;
constexpr std::uint8_t kQuestionColumn = 16;
constexpr int kQuestionRow = 5;
constexpr Rect kQuestionArea{kQuestionRow, kQuestionColumn, 17, 66};

// Whether a line of a question page is the "A:" line: its first character
// shown, the codes before it taking no column.
bool starts_first_answer(Bytes line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] < code::FirstPrintable && line[i] != code::LineEnd && line[i] != code::PageEnd) ++i;
  return i + 1 < line.size() && line[i] == 'A' && line[i + 1] == ':';
}

// The answer a key gives, taken by the key so that either case works; 0
// for any other key.
std::uint8_t answer_letter(Key key) {
  if (key.code == 0) return 0;
  if (key.scan == scan::A) return 'A';
  if (key.scan == scan::B) return 'B';
  if (key.scan == scan::S) return 'S';
  return 0;
}

}  // namespace

void Questionnaire::clear_screen_areas() {
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
}

void Questionnaire::open_help_on(std::uint16_t help_topic) {
  console_.help_topic = help_topic;
  console_.open_help();
}

bool Questionnaire::confirm_quit_assessment() {
  console_.keys.beep();
  return console_.box.ask(message::QuitAssessment, help_topic::QuitAssessment) == BoxAnswer::Yes;
}

void Questionnaire::start_question_timer() { flow_.start_timer(console_.platform.clock.time_of_day()); }

void Questionnaire::stop_question_timer(int q) { flow_.stop_timer(q, console_.platform.clock.time_of_day()); }

bool Questionnaire::show_introduction() {
  console_.text.set_text_column(2);
  Bytes rest = document_.page_text(0);
  for (int row = 2; row < 2 + kIntroductionLines && !rest.empty(); ++row)
    rest = rest.subspan(console_.text.put_text(row, rest).next);
  console_.legend.show_context(legend::Ready);
  console_.focus.at(2, 2);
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
  flow_.start();
  if (!document_.load_questionnaire()) return QuestionnaireResult::Abandoned;
  if (!show_introduction()) return QuestionnaireResult::Abandoned;

  QuestionnaireResult result = QuestionnaireResult::Save;
  for (;;) {
    if (flow_.finished()) {
      result = end_of_assessment_menu();
      break;
    }
    const Asked asked = ask_question();
    if (asked == Asked::Quit) {
      result = QuestionnaireResult::Abandoned;
      break;
    }
    if (asked == Asked::Undo) review_answers(flow_.question_number());
  }
  clear_screen_areas();
  return result;
}

void Questionnaire::show_question(int q) {
  console_.text.set_text_column(kQuestionColumn);
  Bytes rest = document_.page_text(static_cast<std::uint16_t>(q));
  int answer_row = kQuestionRow;
  for (int row = kQuestionRow; !rest.empty() && row < kScreenRows; ++row) {
    if (answer_row == kQuestionRow && starts_first_answer(rest)) answer_row = row;
    const TextEnd end = console_.text.put_text(row, rest);
    rest = rest.subspan(end.next);
    if (end.end_byte == code::PageEnd) break;
  }
  // On the first answer line, for a reader that follows the cursor.
  console_.focus.at(answer_row, kQuestionColumn);
  // The answer lines, "A: ..." and "B: ...", answer when clicked.
  offer_choices(console_.places, kQuestionArea, kQuestionRow, kQuestionColumn,
                document_.page_text(static_cast<std::uint16_t>(q)), 'A', 'B');
}

Questionnaire::Asked Questionnaire::ask_question() {
  const int q = flow_.question_number();
  show_question(q);
  console_.legend.show_context(!flow_.may_go_back() ? legend::FirstQuestion
                               : flow_.may_skip()   ? legend::Question
                                                    : legend::QuestionNoSkips);
  start_question_timer();
  for (;;) {
    console_.help_topic = help_topic::Questions;
    console_.keys.set_standard_style();
    const Key key = console_.keys.wait_key();
    if (console_.legend.flashing()) console_.legend.restore();

    if (const std::uint8_t letter = answer_letter(key); letter != 0 && flow_.accepts(letter)) {
      flow_.answer(letter);
    } else if (key.code != 0 && key.scan == scan::M) {
      open_help_on(question_help(q));
      continue;
    } else if (key.code != 0 && key.scan == scan::U && flow_.may_go_back()) {
      stop_question_timer(q);
      clear_screen_areas();
      return Asked::Undo;
    } else if (key.scan == scan::Esc) {
      stop_question_timer(q);
      if (confirm_quit_assessment()) return Asked::Quit;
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
    flow_.next_question();
    return Asked::Answered;
  }
}

void Questionnaire::draw_answer_box(int q) {
  Screen& screen = console_.platform.screen;
  constexpr std::uint8_t top[] = {0xDA, 0xC4, 0xC4, 0xC4, 0xBF};
  constexpr std::uint8_t bottom[] = {0xC0, 0xC4, 0xC4, 0xC4, 0xD9};
  const std::uint8_t middle[] = {0xB3, ' ', flow_.answer_of(q), ' ', 0xB3};
  for (int i = 0; i < 5; ++i) {
    const auto at = static_cast<std::size_t>(i);
    screen.put(15, 32 + i, top[at], attr::Bright);
    screen.put(16, 32 + i, middle[at], attr::Bright);
    screen.put(17, 32 + i, bottom[at], attr::Bright);
  }
}

void Questionnaire::review_answers(int origin) {
  ReviewPlace place(origin);
  for (;;) {
    const int q = place.question();
    show_question(q);
    draw_answer_box(q);
    // On the answer in its box.
    console_.focus.at(16, 34);
    if (!place.may_go_back()) {
      console_.legend.show_context(flow_.may_skip() ? legend::ReviewFirst : legend::ReviewFirstNoSkips);
    } else {
      console_.legend.show_context(flow_.may_skip() ? legend::Review : legend::ReviewNoSkips);
    }
    bool changed = false;
    bool next_question = false;
    start_question_timer();
    while (!changed && !next_question) {
      console_.help_topic = help_topic::ChangeAnswer;
      console_.keys.set_standard_style();
      const Key key = console_.keys.wait_key();
      if (console_.legend.flashing()) console_.legend.restore();

      if (const std::uint8_t letter = answer_letter(key); letter != 0 && flow_.accepts(letter)) {
        flow_.change(q, letter);
        changed = true;
      } else if (key.scan == scan::Left) {
        if (!place.may_go_back()) {
          console_.keys.wrong_key();
          start_question_timer();
          continue;
        }
        clear_screen_areas();
        place.go_back();
        next_question = true;
      } else if (key.scan == scan::Right) {
        if (place.go_forward()) break;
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
  flow_.return_to(origin);
}

}  // namespace temperix
