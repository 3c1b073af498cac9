#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace temperix {

inline constexpr std::uint8_t kFieldEnd = 0x0D;

// An unsigned 16-bit number stored low byte first, as the record file has it.
struct LittleEndian16 {
  std::array<std::uint8_t, 2> bytes{};

  constexpr operator std::uint16_t() const { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
  constexpr LittleEndian16& operator=(std::uint16_t value) {
    bytes = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
    return *this;
  }
  constexpr bool operator==(const LittleEndian16&) const = default;
};

// One assessment: the same 60 bytes in memory and in a record-file slot.
// Text fields end at their first CR; the bytes after it are not significant.
struct AssessmentRecord {
  std::array<std::uint8_t, 13> first_name;
  std::array<std::uint8_t, 13> last_name;
  std::array<std::uint8_t, 3> age;
  std::array<std::uint8_t, 2> sex;
  std::array<std::uint8_t, 5> raw_type;
  std::array<std::uint8_t, 5> shown_type;
  std::array<std::uint8_t, 5> resolved_type;
  LittleEndian16 document_index;
  std::array<std::uint8_t, 8> scores;  // E I S N T F P J
  std::array<std::uint8_t, 4> reserved;

  // What the current record holds when the program starts.
  static constexpr AssessmentRecord start_values();

  constexpr bool operator==(const AssessmentRecord&) const = default;
};

inline constexpr std::size_t kRecordSize = 60;
static_assert(sizeof(AssessmentRecord) == kRecordSize);
static_assert(std::is_trivially_copyable_v<AssessmentRecord> && std::is_standard_layout_v<AssessmentRecord>);
static_assert(offsetof(AssessmentRecord, last_name) == 13 && offsetof(AssessmentRecord, age) == 26 &&
              offsetof(AssessmentRecord, sex) == 29 && offsetof(AssessmentRecord, raw_type) == 31 &&
              offsetof(AssessmentRecord, shown_type) == 36 && offsetof(AssessmentRecord, resolved_type) == 41 &&
              offsetof(AssessmentRecord, document_index) == 46 && offsetof(AssessmentRecord, scores) == 48 &&
              offsetof(AssessmentRecord, reserved) == 56);

// The text of a field up to its CR; the whole field when a damaged one has none.
inline std::string_view field_text(std::span<const std::uint8_t> field) {
  std::size_t n = 0;
  while (n < field.size() && field[n] != kFieldEnd) ++n;
  return {reinterpret_cast<const char*>(field.data()), n};
}

// Writes `text` and its CR at the start of the field and leaves the rest as
// it was, as the form does; text too long for the field is cut.
template <std::size_t N>
constexpr void set_field_text(std::array<std::uint8_t, N>& field, std::string_view text) {
  const std::size_t n = text.size() < N ? text.size() : N - 1;
  for (std::size_t i = 0; i < n; ++i) field[i] = static_cast<std::uint8_t>(text[i]);
  field[n] = kFieldEnd;
}

constexpr AssessmentRecord AssessmentRecord::start_values() {
  AssessmentRecord r{};
  set_field_text(r.first_name, "XXXXXXXXXXXX");
  set_field_text(r.last_name, "XXXXXXXXXXXX");
  set_field_text(r.age, "XX");
  set_field_text(r.sex, "X");
  set_field_text(r.raw_type, "XXXX");
  set_field_text(r.shown_type, "XXXX");
  set_field_text(r.resolved_type, "XXXX");
  r.document_index = 0;
  r.reserved = {'X', 'X', 'X', 'X'};
  return r;
}

}  // namespace temperix
