#pragma once
#include "model/assessment_record.h"
#include "model/record_file.h"
#include "model/scoring.h"

namespace temperix {

// A finished assessment's scoring into the record: its scores, the counted
// type with X for an even pair, the type settled by time (also the one
// shown) and that type's document index. Names, age, sex and the reserved
// bytes stay as they are.
void write_result(AssessmentRecord& record, const Scoring& result);

// Stores the record after those now in the file, read afresh, as the file
// may have changed since it was last loaded.
[[nodiscard]] RecordStatus save_record(RecordFile& records, const AssessmentRecord& record);

}  // namespace temperix
