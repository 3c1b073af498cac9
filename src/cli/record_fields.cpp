#include "cli/record_fields.h"

#include "codepage/cp437.h"
#include "model/scoring.h"

namespace temperix {

std::string field_utf8(std::span<const std::uint8_t> field) {
  std::string out;
  for (const char ch : field_text(field)) out += kCp437Utf8[static_cast<std::uint8_t>(ch)].view();
  return out;
}

RecordFields record_fields(const AssessmentRecord& record) {
  RecordFields f;
  f.first_name = field_utf8(record.first_name);
  f.last_name = field_utf8(record.last_name);
  f.age = field_utf8(record.age);
  f.sex = field_utf8(record.sex);
  f.type = field_utf8(record.resolved_type);
  f.raw_type = field_utf8(record.raw_type);

  const std::string_view resolved = field_text(record.resolved_type);
  if (resolved.size() == 4) {
    f.type_index = find_type_index({static_cast<std::uint8_t>(resolved[0]), static_cast<std::uint8_t>(resolved[1]),
                                    static_cast<std::uint8_t>(resolved[2]), static_cast<std::uint8_t>(resolved[3])});
  }
  if (f.type_index != 0) f.temperament = kTypeNameTable[temperament_index(f.type_index)].substr(0, 2);
  f.even_pair = field_text(record.raw_type).find('X') != std::string_view::npos;
  return f;
}

}  // namespace temperix
