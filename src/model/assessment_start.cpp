#include "model/assessment_start.h"

#include "model/fixed_messages.h"
#include "model/record_status.h"

namespace temperix {

std::string_view assessment_refusal(RecordFile& records) {
  const RecordStatus status = records.load_record_file();
  if (status != RecordStatus::Ok) return record_message(RecordAction::Load, status);
  if (records.full()) return message::RecordsFull;
  const RecordStatus saving = records.check_saving();
  if (saving != RecordStatus::Ok) return record_message(RecordAction::Check, saving);
  return {};
}

}  // namespace temperix
