#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/assessment_record.h"

namespace temperix {

struct ImportedRecords {
  std::vector<AssessmentRecord> records;
  // "line N: why" for the first row the record format cannot hold, or why
  // the text is no export at all; empty when every row was taken.
  std::string error;
};

// The records of a text that export wrote, CSV or JSON as its first
// character says ('[' for JSON), a UTF-8 byte order mark allowed before it.
// Each row becomes the record a save of its fields would write: the fields
// export does not carry take the values a new assessment starts from, and
// the whole record is then checked as a save writes it.
ImportedRecords import_records(std::string_view text);

}  // namespace temperix
