#pragma once
#include <string_view>

#include "model/record_file.h"

namespace temperix {

// Whether an assessment may start, loading the record file: empty when it
// may, else what the person is told. A record that could not be saved is
// said now rather than after the seventy questions.
[[nodiscard]] std::string_view assessment_refusal(RecordFile& records);

}  // namespace temperix
