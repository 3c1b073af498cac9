#pragma once
#include <cstddef>

#include "datac/diagnostics.h"
#include "datac/source_file.h"
#include "model/scoring.h"

namespace temperix::datatool {

// The preferences a question measures: answer A counts for `a`, B for `b`.
struct PreferencePair {
  char a;
  char b;
};

// The scoring counts question q in column ((q - 1) mod 7) + 1 of its grid,
// and the column fixes the pair and what A stands for, as the scoring has them.
constexpr std::size_t column_of_question(std::size_t q) { return (q - 1) % 7 + 1; }
constexpr PreferencePair pair_of_column(std::size_t column) {
  const temperix::PreferencePair& p =
      kPreferencePairs[static_cast<std::size_t>(pair_of_question(static_cast<int>(column)))];
  return p.a_counts_first ? PreferencePair{p.first, p.second} : PreferencePair{p.second, p.first};
}

// Checks the keying table beside the questionnaire, one line per question as
// in "12  T/F  A=T  B=F", against that rule for questions 1 to `questions`
// in order. Lines starting with '#' are comments; blank lines are skipped.
void check_keying(const SourceFile& table, std::size_t questions, Diagnostics& diagnostics);

}  // namespace temperix::datatool
