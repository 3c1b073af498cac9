#pragma once
// Stored records with the bytes a test names, and the record file that holds
// them, built apart from the code under test.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/assessment_record.h"

namespace temperix::testing {

struct Person {
  std::string_view first;
  std::string_view last;
  std::string_view age;
  std::string_view sex;
  std::string_view raw_type;
  std::string_view type;
  std::array<std::uint8_t, 8> scores;
};

inline AssessmentRecord stored(const Person& p) {
  AssessmentRecord r = AssessmentRecord::start_values();
  set_field_text(r.first_name, p.first);
  set_field_text(r.last_name, p.last);
  set_field_text(r.age, p.age);
  set_field_text(r.sex, p.sex);
  set_field_text(r.raw_type, p.raw_type);
  set_field_text(r.shown_type, p.type);
  set_field_text(r.resolved_type, p.type);
  r.document_index = 1;
  r.scores = p.scores;
  return r;
}

// A 16,000-byte FILE.PRF with `records` in slots 1 on, blank slots after.
inline std::vector<std::uint8_t> record_file_bytes(const std::vector<AssessmentRecord>& records) {
  std::vector<std::uint8_t> file(16000, 0);
  file[0] = static_cast<std::uint8_t>(records.size() & 0xFF);
  file[1] = static_cast<std::uint8_t>(records.size() >> 8);
  std::memset(file.data() + 2, ' ', 58);
  for (std::size_t s = 1; s <= 253; ++s) {
    std::uint8_t* slot = file.data() + 60 * s;
    if (s <= records.size()) {
      std::memcpy(slot, &records[s - 1], 60);
    } else {
      std::memset(slot, ' ', 60);
      slot[23] = 0x0D;
    }
  }
  return file;
}

}  // namespace temperix::testing
