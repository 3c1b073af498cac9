#include "model/assessment_result.h"

namespace temperix {
namespace {

template <std::size_t N>
void copy_type(std::array<std::uint8_t, N>& field, const TypeCode& type) {
  for (std::size_t i = 0; i < type.size(); ++i) field[i] = type[i];
  field[type.size()] = kFieldEnd;
}

template <std::size_t N>
void blank_field(std::array<std::uint8_t, N>& field, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) field[i] = ' ';
  field[length] = kFieldEnd;
}

TypeCode type_of(const std::array<std::uint8_t, 5>& field) { return {field[0], field[1], field[2], field[3]}; }

}  // namespace

Scoring stored_scoring(const AssessmentRecord& record) {
  Scoring stored;
  stored.scores = record.scores;
  stored.raw_type = type_of(record.raw_type);
  stored.resolved_type = type_of(record.resolved_type);
  stored.document_index = record.document_index;
  return stored;
}

void make_anonymous(AssessmentRecord& record) {
  blank_field(record.first_name, 12);
  blank_field(record.last_name, 12);
  blank_field(record.age, 2);
  blank_field(record.sex, 1);
  blank_field(record.shown_type, 4);
}

void write_result(AssessmentRecord& record, const Scoring& result) {
  record.scores = result.scores;
  copy_type(record.raw_type, result.raw_type);
  copy_type(record.resolved_type, result.resolved_type);
  copy_type(record.shown_type, result.resolved_type);
  record.document_index = result.document_index;
}

RecordStatus save_record(RecordFile& records, const AssessmentRecord& record) {
  const RecordStatus status = records.load_record_file();
  return status == RecordStatus::Ok ? records.append_record(record) : status;
}

}  // namespace temperix
