#include "console/menu_box.h"
#include "console/choice_places.h"
#include "data/help_topics.h"
#include "model/answer_pattern.h"
#include "questionnaire/questionnaire.h"

namespace temperix {
namespace {


constexpr std::string_view kEndMenuChoices =
    "\x04" "A: Save Assessment\r"
    "\r"
    "\r"
    "\x04" "B: Change an Answer\r";

// Under the box, bright, as the browser's prompt stands; the key is the
// menu's own.
constexpr int kPatternRow = 16;
constexpr std::string_view pattern_note(AnswerPattern pattern) {
  switch (pattern) {
    case AnswerPattern::NearlyAllA: return "Nearly every answer is A...B: Change an Answer to look again";
    case AnswerPattern::NearlyAllB: return "Nearly every answer is B...B: Change an Answer to look again";
    case AnswerPattern::Alternating: return "The answers run A, B, A, B...B: Change an Answer to look again";
    case AnswerPattern::None: break;
  }
  return {};
}

void show_pattern_note(Console& console, AnswerPattern pattern) {
  const std::string_view note = pattern_note(pattern);
  const int left = kWorkArea.left + (kWorkArea.right - kWorkArea.left + 1 - static_cast<int>(note.size())) / 2;
  for (std::size_t i = 0; i < note.size(); ++i)
    console.platform.screen.put(kPatternRow, left + static_cast<int>(i), static_cast<std::uint8_t>(note[i]),
                                attr::Bright);
}

}  // namespace

QuestionnaireResult Questionnaire::end_of_assessment_menu() {
  for (;;) {
    draw_menu_box(console_.text);
    console_.text.set_text_column(25);
    console_.text.put_block(7, kEndMenuChoices);
    offer_choices(console_.places, kMenuBoxInside, 7, 25, as_bytes(kEndMenuChoices), 'A', 'B');
    console_.legend.show_context(legend::EndOfAssessment);
    show_pattern_note(console_, answer_pattern(flow_.answers()));
    console_.focus.at(7, 25);

    bool redraw = false;
    while (!redraw) {
      const Key key = console_.menu_key(help_topic::EndMenu);
      if (key.scan == scan::Esc) {
        if (confirm_quit_assessment()) {
          clear_screen_areas();
          return QuestionnaireResult::Abandoned;
        }
        redraw = true;
        continue;
      }
      switch (console_.menu_letter(key, 'B')) {
        case 'A':
          clear_screen_areas();
          return QuestionnaireResult::Save;
        case 'B':
          clear_screen_areas();
          review_answers(kQuestionCount + 1);
          redraw = true;
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace temperix
