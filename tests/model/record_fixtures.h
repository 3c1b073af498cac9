#pragma once
// Record files built byte by byte, apart from the code under test, so a test
// compares the file against the layout itself.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/assessment_record.h"

namespace temperix::testing {

// A record that tells which it is: first name "Rn" with n in letters.
inline AssessmentRecord numbered_record(int n) {
  AssessmentRecord r = AssessmentRecord::start_values();
  std::string name = "R";
  for (int rest = n; rest > 0 || name.size() == 1; rest /= 26) name += static_cast<char>('a' + rest % 26);
  set_field_text(r.first_name, name);
  set_field_text(r.last_name, "Person");
  set_field_text(r.age, n % 2 == 0 ? "7" : "42");
  set_field_text(r.sex, n % 2 == 0 ? "M" : "F");
  set_field_text(r.raw_type, "INTX");
  set_field_text(r.shown_type, "INTJ");
  set_field_text(r.resolved_type, "INTJ");
  r.document_index = 1;
  for (std::size_t i = 0; i < r.scores.size(); ++i) r.scores[i] = static_cast<std::uint8_t>(n + static_cast<int>(i));
  return r;
}

inline std::vector<std::uint8_t> record_bytes(const AssessmentRecord& r) {
  std::vector<std::uint8_t> bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  return bytes;
}

inline std::vector<std::uint8_t> blank_slot_bytes() {
  std::vector<std::uint8_t> bytes(60, ' ');
  bytes[23] = 0x0D;
  return bytes;
}

// A 16,000-byte file holding numbered_record(n) for each n, in that order.
inline std::vector<std::uint8_t> record_file_with(const std::vector<int>& numbers) {
  std::vector<std::uint8_t> file(16000, 0);
  file[0] = static_cast<std::uint8_t>(numbers.size() & 0xFF);
  file[1] = static_cast<std::uint8_t>(numbers.size() >> 8);
  std::memset(file.data() + 2, ' ', 58);
  for (std::size_t s = 1; s <= 253; ++s) {
    const auto slot = s <= numbers.size() ? record_bytes(numbered_record(numbers[s - 1])) : blank_slot_bytes();
    std::memcpy(file.data() + 60 * s, slot.data(), 60);
  }
  return file;
}

// Records 1 to `count`.
inline std::vector<std::uint8_t> record_file_of(int count) {
  std::vector<int> numbers;
  for (int n = 1; n <= count; ++n) numbers.push_back(n);
  return record_file_with(numbers);
}

inline std::vector<std::uint8_t> slot_of(const std::vector<std::uint8_t>& file, std::size_t s) {
  return {file.begin() + static_cast<std::ptrdiff_t>(60 * s), file.begin() + static_cast<std::ptrdiff_t>(60 * s + 60)};
}

inline int count_of(const std::vector<std::uint8_t>& file) { return file.size() < 2 ? -1 : file[0] | file[1] << 8; }

}  // namespace temperix::testing
