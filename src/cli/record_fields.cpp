#include "cli/record_fields.h"

#include "codepage/cp437.h"
#include "model/scoring.h"

namespace temperix {

void append_utf8(std::string& out, char32_t c) {
  const auto byte = [&](char32_t b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

std::string field_utf8(std::span<const std::uint8_t> field) {
  std::string out;
  for (const char ch : field_text(field)) append_utf8(out, kCp437Glyphs[static_cast<std::uint8_t>(ch)]);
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
