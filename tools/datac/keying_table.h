#pragma once
#include <cstddef>

#include "datac/diagnostics.h"
#include "datac/source_file.h"

namespace temperix::datatool {

// The preferences a question measures: answer A counts for `a`, B for `b`.
struct PreferencePair {
  char a;
  char b;
};

// The scoring counts question q in column ((q - 1) mod 7) + 1 of its grid,
// and the column fixes the pair and what A stands for.
constexpr std::size_t column_of_question(std::size_t q) { return (q - 1) % 7 + 1; }
constexpr PreferencePair pair_of_column(std::size_t column) {
  constexpr PreferencePair kPairs[] = {{'E', 'I'}, {'S', 'N'}, {'S', 'N'}, {'T', 'F'},
                                       {'T', 'F'}, {'J', 'P'}, {'J', 'P'}};
  return kPairs[column - 1];
}

// Checks the keying table beside the questionnaire, one line per question as
// in "12  T/F  A=T  B=F", against that rule for questions 1 to `questions`
// in order. Lines starting with '#' are comments; blank lines are skipped.
void check_keying(const SourceFile& table, std::size_t questions, Diagnostics& diagnostics);

}  // namespace temperix::datatool
