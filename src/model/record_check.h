#pragma once
#include <cstdint>
#include <string_view>

#include "model/assessment_record.h"

namespace temperix {

// What is wrong with 60 bytes that come from outside the record file (a
// handed-in result, an imported row), judged by what a save writes: names of
// 1 to 12 letters, an age of 1 or 2 digits, M or F, types and counts that
// agree with each other. The bytes after a field's end and the reserved
// bytes are not looked at, as no reader ever does.
enum class RecordFault : std::uint8_t {
  None,
  FirstName,
  LastName,
  Age,
  Sex,
  RawType,
  ResolvedType,
  ShownType,
  DocumentIndex,
  Scores,
};

[[nodiscard]] RecordFault check_record(const AssessmentRecord& record);

// For a message: "the first name is not 1 to 12 letters"; empty for None.
[[nodiscard]] std::string_view record_fault_text(RecordFault fault);

// A letter of a name: A-Z, a-z and the accented letters of code page 437.
[[nodiscard]] bool is_name_letter(std::uint8_t ch);
// 1 to 12 letters, with ', - or a space only between two letters.
[[nodiscard]] bool valid_name(std::string_view text);

}  // namespace temperix
