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

// What a stored record holds of its scoring: scores, both types, document
// index; nothing is counted again.
[[nodiscard]] Scoring stored_scoring(const AssessmentRecord& record);

// The record of a type viewed without a person: names, age, sex and shown
// type blank, each still ended by its CR; the rest as it was.
void make_anonymous(AssessmentRecord& record);

// Stores the record after those now in the file, read afresh, as the file
// may have changed since it was last loaded.
[[nodiscard]] RecordStatus save_record(RecordFile& records, const AssessmentRecord& record);

}  // namespace temperix
