#include "cli/type_summary.h"

#include <cstdio>

#include "cli/record_fields.h"
#include "model/scoring.h"

namespace temperix {
namespace {

// Rows by the first two letters, columns by the last two, as type tables
// are usually drawn.
constexpr std::array<std::string_view, 4> kRows{"IS", "IN", "ES", "EN"};
constexpr std::array<std::string_view, 4> kColumns{"TJ", "FJ", "FP", "TP"};
constexpr std::array<std::string_view, 4> kTemperaments{"NT", "NF", "SJ", "SP"};

std::uint16_t type_index_of(std::string_view row, std::string_view column) {
  return find_type_index(std::string(row) + std::string(column));
}

// "  3  25.0%": the count and its share of all records, to a tenth, rounded.
std::string count_and_share(int count, int total) {
  const int tenths = total == 0 ? 0 : (count * 1000 + total / 2) / total;
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%4d %3d.%d%%", count, tenths / 10, tenths % 10);
  return text.data();
}

std::string plural(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

TypeSummary summarise(std::span<const AssessmentRecord> records) {
  TypeSummary s;
  s.records = static_cast<int>(records.size());
  for (const AssessmentRecord& record : records) {
    const RecordFields f = record_fields(record);
    ++s.by_type[f.type_index];
    if (f.even_pair) ++s.even_pairs;
    if (f.type_index == 0) continue;
    s.by_temperament[static_cast<std::size_t>(temperament_index(f.type_index) - document_index::FirstTemperament)] += 1;
    for (const char letter : kTypeNameTable[f.type_index]) ++s.by_letter[kScoreLetters.find(letter)];
  }
  return s;
}

std::string summary_text(const TypeSummary& s, std::string_view file) {
  const int n = s.records;
  std::string out = plural(n, "record", "records") + " in " + std::string(file) + "\n\nTypes\n     ";
  // Each label over the last two letters of its column's types.
  for (std::size_t c = 0; c < kColumns.size(); ++c)
    out += std::string(c == 0 ? 4 : 15, ' ') + std::string(kColumns[c]);
  out += "\n";
  for (const std::string_view row : kRows) {
    out += "  " + std::string(row) + " ";
    for (const std::string_view column : kColumns) {
      const std::uint16_t t = type_index_of(row, column);
      out += "  " + std::string(kTypeNameTable[t]) + count_and_share(s.by_type[t], n);
    }
    out += "\n";
  }

  out += "\nTemperaments\n";
  for (std::size_t i = 0; i < kTemperaments.size(); ++i)
    out += "  " + std::string(kTemperaments[i]) + "  " + count_and_share(s.by_temperament[i], n) + "\n";

  out += "\nLetters\n";
  for (std::size_t pair = 0; pair < 4; ++pair) {
    out += "  ";
    for (std::size_t side = 0; side < 2; ++side) {
      const std::size_t i = pair * 2 + side;
      out += std::string(1, kScoreLetters[i]) + "   " + count_and_share(s.by_letter[i], n) + (side == 0 ? "     " : "\n");
    }
  }

  if (s.even_pairs != 0) {
    out += '\n';
    out += plural(s.even_pairs, "record", "records") + " had an even pair, settled by answering time.\n";
  }
  if (const int untyped = s.by_type[0]; untyped != 0) {
    out += '\n';
    out += plural(untyped, "record has", "records have") + " no valid type and " + (untyped == 1 ? "is" : "are") +
           " left out of the tables; shares are of all records.\n";
  }
  return out;
}

}  // namespace temperix
