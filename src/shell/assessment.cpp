#include "model/document_names.h"
#include "data/help_topics.h"
#include "shell/application.h"

namespace temperix {
namespace {

constexpr std::uint16_t kQuestionnairePages = 71;
constexpr std::uint16_t kIntroductionLines = 15;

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

  const RecordStatus status = records.load_record_file();
  const RecordStatus saved = status == RecordStatus::Ok ? records.append_record(current_record) : status;
  if (saved != RecordStatus::Ok) {
    console.keys.beep();
    console.box.show_notice(record_message(RecordAction::Save, saved), help_topic::FirstResults);
  }
}

void Application::run_assessment() {
  const RecordStatus status = records.load_record_file();
  // Where the record could not be saved, the person learns it now rather
  // than after the seventy questions.
  const RecordStatus saving = status == RecordStatus::Ok && !records.full() ? records.check_saving() : RecordStatus::Ok;
  if (status != RecordStatus::Ok || records.full() || saving != RecordStatus::Ok) {
    console.keys.beep();
    std::string_view message = "     Assessment records are full...Press any key     ";
    if (status != RecordStatus::Ok) message = record_message(RecordAction::Load, status);
    if (saving != RecordStatus::Ok) message = record_message(RecordAction::Check, saving);
    console.box.show_notice(message, help_topic::RecordsFull);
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
