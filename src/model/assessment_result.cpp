#include "model/assessment_result.h"

namespace temperix {
namespace {

template <std::size_t N>
void copy_type(std::array<std::uint8_t, N>& field, const TypeCode& type) {
  for (std::size_t i = 0; i < type.size(); ++i) field[i] = type[i];
  field[type.size()] = kFieldEnd;
}

}  // namespace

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
