#pragma once
#include <cstdint>

#include "model/answer_string.h"

namespace temperix {

// A pattern in the given answers that suggests keys pressed without reading
// the questions. A always counts for E, S, T or J, so pressing A throughout
// gives a confident ESTJ; the result is computed as always, and the end of
// the assessment only suggests a look at the answers.
enum class AnswerPattern : std::uint8_t { None, NearlyAllA, NearlyAllB, Alternating };

// Of the answers given, this many or more the same letter. A person who
// prefers all four A sides, or all four B sides, and answers as the items
// are keyed four times in five reaches it about one time in seven; for the
// other fourteen types it takes answers against their own preferences.
inline constexpr int kSameLetterAnswers = 60;
// A run of answers, A and B by turns, this long or longer. The pairs' columns
// (two S/N, two T/F and two J/P questions side by side) break every such run
// of a person who answers by their preferences within three questions, and
// answers at random reach it less than once in ten thousand assessments.
inline constexpr int kAlternatingRun = 20;

// A skip is neither letter and ends a run.
[[nodiscard]] AnswerPattern answer_pattern(const AnswerString& answers);

}  // namespace temperix
