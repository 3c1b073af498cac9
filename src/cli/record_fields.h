#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/assessment_record.h"

namespace temperix {

// A stored record's fields as text for people and other programs: UTF-8,
// each byte the code page 437 character the screen shows for it, so a record
// reads as it does in the browser, and no byte of a damaged record reaches a
// terminal as a control code.
struct RecordFields {
  std::string first_name;
  std::string last_name;
  std::string age;
  std::string sex;
  std::string type;      // the resolved type
  std::string raw_type;  // with X where a pair was even
  std::string temperament;  // NT, NF, SJ or SP from the type; empty without a type
  std::uint16_t type_index = 0;  // 1 to 16; 0 when the resolved type is none of the 16
  bool even_pair = false;        // the raw type holds an X
};

RecordFields record_fields(const AssessmentRecord& record);

// The text of a field up to its end mark, decoded.
std::string field_utf8(std::span<const std::uint8_t> field);

}  // namespace temperix
