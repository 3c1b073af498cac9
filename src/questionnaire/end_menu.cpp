#include "console/menu_box.h"
#include "console/choice_places.h"
#include "data/help_topics.h"
#include "questionnaire/questionnaire.h"

namespace temperix {
namespace {


constexpr std::string_view kEndMenuChoices =
    "\x04" "A: Save Assessment\r"
    "\r"
    "\r"
    "\x04" "B: Change an Answer\r";

}  // namespace

QuestionnaireResult Questionnaire::end_of_assessment_menu() {
  for (;;) {
    draw_menu_box(console_.text);
    console_.text.set_text_column(25);
    console_.text.put_block(7, kEndMenuChoices);
    offer_choices(console_.places, kMenuBoxInside, 7, 25, as_bytes(kEndMenuChoices), 'A', 'B');
    console_.legend.show_context(legend::EndOfAssessment);

    bool redraw = false;
    while (!redraw) {
      const Key key = console_.menu_key(help_topic::EndMenu);
      if (key.scan == scan::Esc) {
        if (console_.box.confirm_quit_assessment()) {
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
