#include "data/help_topics.h"
#include "lines/line_mode.h"
#include "model/answer_pattern.h"
#include "model/assessment_start.h"
#include "model/document_index.h"
#include "model/fixed_messages.h"
#include "model/record_status.h"

namespace temperix {
namespace {

constexpr std::uint16_t question_help(int q) { return static_cast<std::uint16_t>(help_topic::Question1 + q - 1); }

constexpr int kIntroductionLines = 15;

bool starts_answer(std::span<const std::uint8_t> text) {
  return text.size() >= 2 && (text[0] == 'A' || text[0] == 'B') && text[1] == ':';
}

std::span<const std::uint8_t> without_leading_spaces(std::span<const std::uint8_t> text) {
  while (!text.empty() && text.front() == ' ') text = text.subspan(1);
  return text;
}

struct FieldWords {
  std::string_view prompt;
  std::string_view too_long;
  std::string_view refused;
};

constexpr FieldWords words_of(PersonalField field) {
  switch (field) {
    case PersonalField::FirstName:
      return {"Enter your FIRST NAME...then press Enter", "At most 12 letters.",
              "Letters only, with ' - or a space only between two letters."};
    case PersonalField::LastName:
      return {"Enter your LAST NAME...then press Enter", "At most 12 letters.",
              "Letters only, with ' - or a space only between two letters."};
    case PersonalField::Age:
      return {"Enter your AGE...then press Enter", "At most 2 digits.", "Digits only."};
    case PersonalField::Sex:
      return {"Enter your SEX (M/F)...then press Enter", "M or F, one letter.", "M or F."};
  }
  return {};
}

constexpr std::uint16_t help_of(PersonalField field) {
  switch (field) {
    case PersonalField::FirstName: return help_topic::FirstName;
    case PersonalField::LastName: return help_topic::LastName;
    case PersonalField::Age: return help_topic::AgeField;
    case PersonalField::Sex: return help_topic::SexField;
  }
  return help_topic::FirstName;
}

constexpr std::string_view pattern_words(AnswerPattern pattern) {
  switch (pattern) {
    case AnswerPattern::NearlyAllA:
      return "Nearly every answer is A. B: Change an Answer lets you look at them again.";
    case AnswerPattern::NearlyAllB:
      return "Nearly every answer is B. B: Change an Answer lets you look at them again.";
    case AnswerPattern::Alternating:
      return "The answers run A, B, A, B for a long stretch. B: Change an Answer lets you look at them again.";
    case AnswerPattern::None: break;
  }
  return {};
}

}  // namespace

void LineMode::run_assessment() {
  if (const std::string_view refusal = assessment_refusal(records_); !refusal.empty()) {
    notice(refusal, help_topic::RecordsFull);
    return;
  }
  graph_unavailable_ = false;
  flow_.clear_times();
  if (personal_data() != Outcome::Done) return;
  if (take_questionnaire() != Outcome::Done) return;
  show_results();
  profile_choices();
}

LineMode::Outcome LineMode::take_field(PersonalField field) {
  const FieldWords words = words_of(field);
  for (;;) {
    const Reply reply = ask(words.prompt);
    if (reply.leaves()) return Outcome::Abandoned;
    if (reply.kind == Reply::Kind::Help) {
      show_help(help_of(field));
      continue;
    }
    std::array<std::uint8_t, 12> typed{};
    const FieldCheck check = check_field(field, reply.text, typed);
    switch (check.fault) {
      case FieldFault::None: break;
      case FieldFault::TooLong: refuse(reply, words.too_long); continue;
      case FieldFault::Refused: refuse(reply, words.refused); continue;
      case FieldFault::Unfinished: refuse(reply, "A name cannot end with ' - or a space."); continue;
      case FieldFault::Empty: refuse(reply); continue;
    }
    // As the form stores it: the text and its CR, the rest of the field as it was.
    const auto store = [&](auto& into) {
      for (int i = 0; i < check.length; ++i) into[static_cast<std::size_t>(i)] = typed[static_cast<std::size_t>(i)];
      into[static_cast<std::size_t>(check.length)] = kFieldEnd;
    };
    switch (field) {
      case PersonalField::FirstName: store(current_record.first_name); break;
      case PersonalField::LastName: store(current_record.last_name); break;
      case PersonalField::Age: store(current_record.age); break;
      case PersonalField::Sex: store(current_record.sex); break;
    }
    return Outcome::Done;
  }
}

LineMode::Outcome LineMode::personal_data() {
  constexpr PersonalField kFields[] = {PersonalField::FirstName, PersonalField::LastName, PersonalField::Age,
                                       PersonalField::Sex};
  for (;;) {
    say("Personal data");
    for (const PersonalField field : kFields)
      if (take_field(field) != Outcome::Done) return Outcome::Abandoned;
    LineText summary;
    summary.add("First name ").add(field_text(current_record.first_name));
    summary.add(", last name ").add(field_text(current_record.last_name));
    summary.add(", age ").add(field_text(current_record.age));
    summary.add(", sex ").add(field_text(current_record.sex)).add('.');
    say(summary);
    for (bool asked = false; !asked;) {
      const Reply reply = ask("Is this correct? (Y/N)");
      if (reply.leaves()) return Outcome::Abandoned;
      if (reply.kind == Reply::Kind::Help) {
        show_help(help_topic::ConfirmDetails);
        continue;
      }
      if (reply.is("y") || reply.is("yes")) {
        LineText person;
        say(person.add("Assessment for ").add(field_text(current_record.first_name)).add(' ')
                .add(field_text(current_record.last_name)).add('.'));
        return Outcome::Done;
      }
      if (reply.is("n") || reply.is("no")) asked = true;
      else refuse(reply, "Type Y for yes, N to type them again, or x to go back.");
    }
  }
}

bool LineMode::show_introduction() {
  document_.set_current_page(0);
  document_.split_page_lines();
  for (std::uint16_t k = 0; k < kIntroductionLines && k < document_.line_count(); ++k) {
    LineText line;
    say(line.add_shown(document_.text_at(document_.line_start(k))));
  }
  for (;;) {
    const Reply reply = ask("Press Enter to begin the questions (x goes back)");
    if (reply.kind == Reply::Kind::Empty) return true;
    if (reply.leaves()) return false;
    if (reply.kind == Reply::Kind::Help) show_help(help_topic::Introduction);
    else refuse(reply, "Press Enter to begin, or type x to go back.");
  }
}

void LineMode::show_question(int q, bool answers_only) {
  document_.set_current_page(static_cast<std::uint16_t>(q));
  document_.split_page_lines();
  LineText paragraph;
  bool answer = false;
  const auto end_paragraph = [&] {
    if (paragraph.size() > 0 && (answer || !answers_only)) say(paragraph);
    paragraph.clear();
  };
  for (std::uint16_t k = 0; k < document_.line_count(); ++k) {
    LineText line;
    line.add_shown(document_.text_at(document_.line_start(k)));
    const std::span<const std::uint8_t> text = without_leading_spaces(line.bytes());
    if (text.empty() || k == 1 || starts_answer(text)) {
      end_paragraph();
      answer = starts_answer(text);
    }
    if (text.empty()) continue;
    if (paragraph.size() > 0) paragraph.add(' ');
    paragraph.add(text);
  }
  end_paragraph();
}

LineMode::Outcome LineMode::take_questionnaire() {
  flow_.start();
  current_record.document_index = document_index::Questionnaire;
  if (!load_questionnaire(document_)) {
    notice(document_unavailable_message(document_index::Questionnaire), help_topic::Introduction);
    return Outcome::Abandoned;
  }
  if (!show_introduction()) return Outcome::Abandoned;
  for (;;) {
    if (flow_.finished()) return end_of_assessment_menu();
    if (ask_question() == Outcome::Abandoned) return Outcome::Abandoned;
  }
}

LineMode::Outcome LineMode::ask_question() {
  const int q = flow_.question_number();
  show_question(q);
  for (;;) {
    LineText prompt;
    prompt.add("Answer A or B");
    if (flow_.may_skip()) prompt.add(", S skips");
    prompt.add(", M explains");
    if (flow_.may_go_back()) prompt.add(", U changes an earlier answer");
    // Timed from the moment the question stands written to its answer.
    flow_.start_timer(system_.clock.time_of_day());
    Reply reply = ask(prompt);
    for (bool again = true; again;) {
      again = false;
      const std::uint8_t letter = reply.letter();
      if (letter != 0 && flow_.accepts(letter)) {
        flow_.answer(letter);
        flow_.stop_timer(q, system_.clock.time_of_day());
        flow_.next_question();
        return Outcome::Done;
      }
      if (letter == 'M') {
        show_help(question_help(q));
        reply = ask(prompt);
        again = true;
      } else if (letter == 'U' && flow_.may_go_back()) {
        flow_.stop_timer(q, system_.clock.time_of_day());
        review_answers(q);
        show_question(q);
      } else if (reply.leaves()) {
        flow_.stop_timer(q, system_.clock.time_of_day());
        if (confirm(message::QuitAssessment, help_topic::QuitAssessment, true)) return Outcome::Abandoned;
      } else if (reply.kind == Reply::Kind::Help) {
        flow_.stop_timer(q, system_.clock.time_of_day());
        show_help(help_topic::Questions);
        show_question(q);
      } else {
        if (letter == 'S') refuse(reply, "No skips are left: all ten are used.");
        else if (letter == 'U') refuse(reply, "This is the first question.");
        else refuse(reply, "That is not an answer here.");
        show_question(q, true);
        reply = ask(prompt);
        again = true;
      }
    }
  }
}

void LineMode::review_answers(int origin) {
  ReviewPlace place(origin);
  for (;;) {
    const int q = place.question();
    say("Changing an earlier answer");
    show_question(q);
    LineText answered;
    const std::uint8_t held = flow_.answer_of(q);
    answered.add("Your answer: ");
    if (held == 'S') answered.add("skipped");
    else answered.add(static_cast<char>(held));
    say(answered.add('.'));
    LineText moves;
    if (place.may_go_back()) moves.add("P goes to question ").add_number(q - 1).add(", N");
    else moves.add("N goes");
    if (q + 1 < origin) moves.add(" to question ").add_number(q + 1);
    else if (origin > kQuestionCount) moves.add(" back to the end");
    else moves.add(" back to question ").add_number(origin);
    say(moves.add(", or type a question number."));
    const std::string_view prompt =
        flow_.may_skip() ? "A, B or S answers it again (x leaves)" : "A or B answers it again (x leaves)";
    flow_.start_timer(system_.clock.time_of_day());
    bool shown_again = false;
    while (!shown_again) {
      const Reply reply = ask(prompt);
      const std::uint8_t letter = reply.letter();
      const int number = reply.number();
      if (letter != 0 && flow_.accepts(letter)) {
        flow_.change(q, letter);
        flow_.stop_timer(q, system_.clock.time_of_day());
        flow_.return_to(origin);
        return;
      }
      if (reply.leaves()) {
        flow_.return_to(origin);
        return;
      }
      if (letter == 'N') {
        if (place.go_forward()) {
          flow_.return_to(origin);
          return;
        }
        shown_again = true;
      } else if (letter == 'P' && place.may_go_back()) {
        place.go_back();
        shown_again = true;
      } else if (number >= 0 && place.may_show(number)) {
        place.show(number);
        shown_again = true;
      } else if (letter == 'M') {
        show_help(question_help(q));
      } else if (reply.kind == Reply::Kind::Help) {
        // As on the full screen, the time until help is the question's.
        flow_.stop_timer(q, system_.clock.time_of_day());
        show_help(help_topic::ChangeAnswer);
        shown_again = true;
      } else if (letter == 'P') {
        refuse(reply, "This is the first question.");
      } else if (letter == 'S') {
        refuse(reply, "No skips are left: all ten are used.");
      } else if (number >= 0) {
        LineText why;
        refuse(reply, why.add("Questions 1 to ").add_number(origin - 1).add(" can be changed here.").view());
      } else {
        refuse(reply, "That is not an answer here.");
      }
    }
  }
}

LineMode::Outcome LineMode::end_of_assessment_menu() {
  constexpr std::string_view kChoices[] = {"A: Save Assessment", "B: Change an Answer"};
  for (;;) {
    say("End of the assessment");
    LineText given;
    given.add("All 70 questions have an answer");
    if (flow_.skip_count() > 0) given.add("; ").add_number(flow_.skip_count()).add(" skipped");
    say(given.add('.'));
    const std::string_view pattern = pattern_words(answer_pattern(flow_.answers()));
    if (!pattern.empty()) say(pattern);
    switch (choose("Save it, or look at an answer again?", kChoices, 'B', "quits", help_topic::EndMenu)) {
      case 'A': return Outcome::Done;
      case 'B': review_answers(QuestionFlow::kPastLast); break;
      default:
        if (confirm(message::QuitAssessment, help_topic::QuitAssessment, true)) return Outcome::Abandoned;
        break;
    }
  }
}

}  // namespace temperix
