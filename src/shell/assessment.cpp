#include "data/help_topics.h"
#include "model/assessment_result.h"
#include "model/assessment_start.h"
#include "model/centred_message.h"
#include "model/document_names.h"
#include "model/fixed_messages.h"
#include "model/hand_in_format.h"
#include "model/hand_in_message.h"
#include "shell/application.h"

namespace temperix {

bool Application::QuestionnaireFile::load_questionnaire() {
  app_.current_record.document_index = document_index::Questionnaire;
  const bool usable = temperix::load_questionnaire(app_.document);
  if (!usable) {
    app_.console.keys.beep();
    app_.console.box.show_notice(document_unavailable_message(document_index::Questionnaire),
                                 help_topic::Introduction);
  }
  return usable;
}

Bytes Application::QuestionnaireFile::page_text(std::uint16_t page) const {
  app_.document.set_current_page(page);
  return app_.document.text_at(app_.document.page_start());
}

void Application::store_result(const Scoring& result) {
  write_result(current_record, result);
  save_result();
  hand_in_result();
}

void Application::save_result() {
  for (;;) {
    const RecordStatus saved = save_record(records, current_record);
    if (saved == RecordStatus::Ok) return;
    console.keys.beep();
    if (saved == RecordStatus::Busy && console.box.ask(as_view(message::SaveAgain), help_topic::HandIn) == BoxAnswer::Yes)
      continue;
    // Not saved, the result is still shown, printed and handed in.
    console.box.show_notice(record_message(RecordAction::Save, saved), help_topic::FirstResults);
    return;
  }
}

void Application::hand_in_result() {
  if (hand_in_box == nullptr) return;
  const HandInResult result = hand_in_record(*hand_in_box, current_record, now());
  if (result != HandInResult::Done) console.keys.beep();
  console.box.show_notice(hand_in_message(result), help_topic::HandIn);
}

void Application::run_assessment() {
  if (const std::string_view refusal = assessment_refusal(records); !refusal.empty()) {
    console.keys.beep();
    console.box.show_notice(refusal, help_topic::RecordsFull);
    return;
  }
  console.text.clear_work_area();
  console.text.clear_legend_area();
  graph_unavailable = false;

  questionnaire.clear_times();
  const PersonalData person{current_record.first_name, current_record.last_name, current_record.age,
                            current_record.sex};
  if (form.enter_personal_data(person) != FormResult::Accepted) return;
  if (questionnaire.take_questionnaire() != QuestionnaireResult::Save) return;
  results.show_assessment_results(questionnaire.answers(), questionnaire.times(), *this);
  choices.profile_choices(graph_unavailable);
}

}  // namespace temperix
