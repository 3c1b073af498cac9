#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "model/answer_string.h"
#include "model/document_index.h"
#include "model/question_times.h"

namespace temperix {

// Counts of E I S N T F P J, in that order.
using ScoreTable = std::array<std::uint8_t, 8>;
inline constexpr std::string_view kScoreLetters = "EISNTFPJ";
using TypeCode = std::array<std::uint8_t, 4>;

struct PreferencePair {
  char first;
  char second;
  bool a_counts_first;  // pair 4 counts A for its second letter, J
};

inline constexpr std::array<PreferencePair, 4> kPreferencePairs{{
    {'E', 'I', true}, {'S', 'N', true}, {'T', 'F', true}, {'P', 'J', false}}};

// The pair of question q: its column of the ten-by-seven grid.
constexpr int pair_of_question(int q) {
  constexpr int kPairOfColumn[] = {0, 1, 1, 2, 2, 3, 3};
  return kPairOfColumn[(q - 1) % 7];
}

using PairTimes = std::array<std::array<MinutesSeconds, 2>, 4>;  // [pair][first, second]

// What the counting reports, so that the result table can fill in as it goes.
class CountingDisplay {
 public:
  virtual ~CountingDisplay() = default;
  virtual void counting_started() {}
  virtual void pair_started(int /*pair*/) {}
  virtual void answer_counted(char /*letter*/, int /*count*/, MinutesSeconds /*time_sum*/) {}
  virtual void pair_finished(int /*pair*/) {}
};

// Waits for the next clock step between two answers; empty for no pacing.
class CountingPace {
 public:
  virtual ~CountingPace() = default;
  virtual void next_step() {}
};

struct Scoring {
  ScoreTable scores{};
  PairTimes times{};
  TypeCode raw_type{};
  TypeCode resolved_type{};
  std::uint16_t document_index = 0;
};

void add_time(MinutesSeconds& sum, MinutesSeconds time);
void count_answers(const AnswerString& answers, const QuestionTimes& times, Scoring& out,
                   CountingDisplay& display, CountingPace& pace);
TypeCode form_type_letters(const ScoreTable& scores);
TypeCode resolve_ties(TypeCode raw, const PairTimes& times);
// The document index of the four letters; 0 when they are none of the 16 types.
std::uint16_t find_type_index(std::string_view letters);
std::uint16_t find_type_index(TypeCode type);
// Six characters: "50.00%".
std::array<char, 6> percent_text(const ScoreTable& scores, char letter);

Scoring score_assessment(const AnswerString& answers, const QuestionTimes& times, CountingDisplay& display,
                         CountingPace& pace);

}  // namespace temperix
