#include "model/type_counts.h"

#include <cstdio>

#include "model/scoring.h"

namespace temperix {
namespace {

// Rows by the first two letters, columns by the last two, as type tables
// are usually drawn.
constexpr std::array<std::string_view, 4> kRows{"IS", "IN", "ES", "EN"};
constexpr std::array<std::string_view, 4> kColumns{"TJ", "FJ", "FP", "TP"};
constexpr std::array<std::string_view, 4> kTemperaments{"NT", "NF", "SJ", "SP"};

std::uint16_t type_at(std::size_t row, std::size_t column) {
  const std::array<char, 4> letters{kRows[row][0], kRows[row][1], kColumns[column][0], kColumns[column][1]};
  return find_type_index(std::string_view(letters.data(), letters.size()));
}

// "   3  25.0%": the count and its share of all records, to a tenth, rounded.
struct Share {
  int count;
  int total;
};
int tenths(Share s) { return s.total == 0 ? 0 : (s.count * 1000 + s.total / 2) / s.total; }

}  // namespace

std::uint16_t resolved_type_index(const AssessmentRecord& record) {
  const std::string_view resolved = field_text(record.resolved_type);
  return resolved.size() == 4 ? find_type_index(resolved) : 0;
}

TypeSummary summarise(std::span<const AssessmentRecord> records) {
  TypeSummary s;
  s.records = static_cast<int>(records.size());
  for (const AssessmentRecord& record : records) {
    const std::uint16_t type = resolved_type_index(record);
    ++s.by_type[type];
    if (field_text(record.raw_type).find('X') != std::string_view::npos) ++s.even_pairs;
    if (type == 0) continue;
    s.by_temperament[static_cast<std::size_t>(temperament_index(type) - document_index::FirstTemperament)] += 1;
    for (const char letter : kTypeNameTable[type]) ++s.by_letter[kScoreLetters.find(letter)];
  }
  return s;
}

std::string_view SummaryTables::line(std::size_t k) {
  const int n = summary_.records;
  char* out = text_.data();
  const std::size_t room = text_.size();
  int length = 0;
  const auto share = [&](int at, int count) {
    const int t = tenths({count, n});
    return std::snprintf(out + at, room - static_cast<std::size_t>(at), "%4d %3d.%d%%", count, t / 10, t % 10);
  };
  if (k == 0) {
    length = std::snprintf(out, room, "Types");
  } else if (k == 1) {
    // Each label over the last two letters of its column's types.
    length = std::snprintf(out, room, "%11s%17s%17s%17s", kColumns[0].data(), kColumns[1].data(), kColumns[2].data(),
                           kColumns[3].data());
  } else if (k <= 5) {
    const std::size_t row = k - 2;
    length = std::snprintf(out, room, "  %s ", kRows[row].data());
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      const std::uint16_t t = type_at(row, c);
      length += std::snprintf(out + length, room - static_cast<std::size_t>(length), "  %s",
                              kTypeNameTable[t].data());
      length += share(length, summary_.by_type[t]);
    }
  } else if (k == 6 || k == 12) {
    length = 0;
  } else if (k == 7) {
    length = std::snprintf(out, room, "Temperaments");
  } else if (k <= 11) {
    const std::size_t i = k - 8;
    length = std::snprintf(out, room, "  %s  ", kTemperaments[i].data());
    length += share(length, summary_.by_temperament[i]);
  } else if (k == 13) {
    length = std::snprintf(out, room, "Letters");
  } else if (k < kLines) {
    const std::size_t pair = k - 14;
    for (std::size_t side = 0; side < 2; ++side) {
      const std::size_t i = pair * 2 + side;
      length += std::snprintf(out + length, room - static_cast<std::size_t>(length), side == 0 ? "  %c   " : "     %c   ",
                              kScoreLetters[i]);
      length += share(length, summary_.by_letter[i]);
    }
  }
  if (length < 0) length = 0;
  return {out, static_cast<std::size_t>(length) < room ? static_cast<std::size_t>(length) : room - 1};
}

}  // namespace temperix
