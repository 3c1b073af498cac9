#pragma once
// The scoring's worked example: pair 1 even (E answered in 42 s, I in 65 s),
// pair 2 all B, pair 3 twelve A and eight B, pair 4 six A, four skips, ten B.
// It scores E5 I5 S0 N20 T12 F8 P10 J6, XNTP raw and ENTP resolved.
#include "model/answer_string.h"
#include "model/question_times.h"
#include "model/scoring.h"

namespace temperix::testing {

// The answer of question q (1-70) and its answering time in seconds.
struct WorkedAnswer {
  char answer;
  int seconds;
};

inline WorkedAnswer worked_example_answer(int q) {
  constexpr int kE[] = {1, 8, 15, 22, 29}, kESeconds[] = {8, 9, 7, 10, 8};
  constexpr int kI[] = {36, 43, 50, 57, 64}, kISeconds[] = {12, 15, 11, 14, 13};
  for (int i = 0; i < 5; ++i) {
    if (q == kE[i]) return {'A', kESeconds[i]};
    if (q == kI[i]) return {'B', kISeconds[i]};
  }
  // The n-th question of its pair, counting from 0.
  int n = 0;
  for (int earlier = 1; earlier < q; ++earlier) n += pair_of_question(earlier) == pair_of_question(q) ? 1 : 0;
  switch (pair_of_question(q)) {
    case 2: return {n < 12 ? 'A' : 'B', 0};
    case 3: return {n < 6 ? 'A' : n < 10 ? 'S' : 'B', 0};
    default: return {'B', 0};
  }
}

inline void worked_example(AnswerString& answers, QuestionTimes& times) {
  times = {};
  for (int q = 1; q <= kQuestionCount; ++q) {
    const WorkedAnswer w = worked_example_answer(q);
    answers[static_cast<std::size_t>(q - 1)] = static_cast<std::uint8_t>(w.answer);
    times[static_cast<std::size_t>(q - 1)].seconds = static_cast<std::uint8_t>(w.seconds);
  }
}

}  // namespace temperix::testing
