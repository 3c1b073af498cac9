#pragma once
#include <array>
#include <span>
#include <string>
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

// The summary as a person reads it; `file` names the record file.
std::string summary_text(const TypeSummary& summary, std::string_view file);

}  // namespace temperix
