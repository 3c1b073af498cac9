#include "model/answer_pattern.h"

namespace temperix {

AnswerPattern answer_pattern(const AnswerString& answers) {
  int a = 0;
  int b = 0;
  int run = 0;
  int longest = 0;
  std::uint8_t previous = 0;
  for (const std::uint8_t answer : answers) {
    const bool given = answer == 'A' || answer == 'B';
    a += answer == 'A' ? 1 : 0;
    b += answer == 'B' ? 1 : 0;
    run = !given ? 0 : (run > 0 && answer != previous) ? run + 1 : 1;
    previous = answer;
    if (run > longest) longest = run;
  }
  if (a >= kSameLetterAnswers) return AnswerPattern::NearlyAllA;
  if (b >= kSameLetterAnswers) return AnswerPattern::NearlyAllB;
  if (longest >= kAlternatingRun) return AnswerPattern::Alternating;
  return AnswerPattern::None;
}

}  // namespace temperix
