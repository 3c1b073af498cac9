#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/assessment_record.h"

namespace temperix {

// How the stored records fall among the types. A record counts by its
// resolved type, the one its profiles are chosen by; the X of an even pair in
// its raw type is only counted apart. A record whose resolved type is none of
// the sixteen (a damaged one) is counted apart too and nowhere else.
struct TypeSummary {
  int records = 0;
  std::array<int, 17> by_type{};        // by type index 1 to 16; 0 holds those without a type
  std::array<int, 4> by_temperament{};  // NT, NF, SJ, SP
  std::array<int, 8> by_letter{};       // E I S N T F P J
  int even_pairs = 0;                   // records whose raw type holds an X
};

TypeSummary summarise(std::span<const AssessmentRecord> records);

// The index (1 to 16) of a record's resolved type; 0 when it is none.
std::uint16_t resolved_type_index(const AssessmentRecord& record);

// The summary's tables as lines of text, the same for the screenless
// summary and the printed class report: the types in four rows by four
// columns, the temperaments and the letters, with counts and shares, a
// blank line between two tables.
class SummaryTables {
 public:
  static constexpr std::size_t kLines = 18;
  static constexpr std::size_t kWidth = 73;

  explicit SummaryTables(const TypeSummary& summary) : summary_(summary) {}
  // Line k, valid until the next call.
  std::string_view line(std::size_t k);

 private:
  const TypeSummary& summary_;
  std::array<char, kWidth + 1> text_{};
};

}  // namespace temperix
