#include "model/document_names.h"
#include "data/help_topics.h"
#include "model/centred_message.h"
#include "model/hand_in_format.h"
#include "model/hand_in_message.h"
#include "shell/application.h"

namespace temperix {
namespace {

constexpr std::uint16_t kQuestionnairePages = 71;
constexpr std::uint16_t kIntroductionLines = 15;

constexpr MessageText kSaveAgain = centred_message("FILE.PRF is in use: try to save again?  (Y/N)");

template <std::size_t N>
void copy_type(std::array<std::uint8_t, N>& field, const TypeCode& type) {
  for (std::size_t i = 0; i < type.size(); ++i) field[i] = type[i];
  field[type.size()] = kFieldEnd;
}

}  // namespace

bool Application::QuestionnaireFile::load_questionnaire() {
  app_.current_record.document_index = document_index::Questionnaire;
  const DocumentStatus status = app_.document.load_document(document_index::Questionnaire);
  bool usable = status == DocumentStatus::Loaded && app_.document.has_pages(kQuestionnairePages);
  if (usable) {
    app_.document.set_current_page(0);
    app_.document.split_page_lines();
    usable = app_.document.line_count() >= kIntroductionLines;
  }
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
  current_record.scores = result.scores;
  copy_type(current_record.raw_type, result.raw_type);
  copy_type(current_record.resolved_type, result.resolved_type);
  copy_type(current_record.shown_type, result.resolved_type);
  current_record.document_index = result.document_index;

  save_result();
  hand_in_result();
}

void Application::save_result() {
  for (;;) {
    const RecordStatus status = records.load_record_file();
    const RecordStatus saved = status == RecordStatus::Ok ? records.append_record(current_record) : status;
    if (saved == RecordStatus::Ok) return;
    console.keys.beep();
    if (saved == RecordStatus::Busy && console.box.ask(as_view(kSaveAgain), help_topic::HandIn) == BoxAnswer::Yes)
      continue;
    // Not saved, the result is still shown, printed and handed in.
    console.box.show_notice(record_message(RecordAction::Save, saved), help_topic::FirstResults);
    return;
  }
}

void Application::hand_in_result() {
  if (hand_in_box == nullptr) return;
  HandIn h;
  h.record = current_record;
  h.taken = now();
  const HandInBox::User user = hand_in_box->user();
  h.login = login_field(user.name, user.uid);
  const HandInResult result = hand_in_box->deliver(hand_in_text(h).view());
  if (result != HandInResult::Done) console.keys.beep();
  console.box.show_notice(hand_in_message(result), help_topic::HandIn);
}

void Application::run_assessment() {
  const RecordStatus status = records.load_record_file();
  if (status != RecordStatus::Ok || records.full()) {
    console.keys.beep();
    console.box.show_notice(status != RecordStatus::Ok ? record_message(RecordAction::Load, status)
                                                       : "     Assessment records are full...Press any key     ",
                            help_topic::RecordsFull);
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
