#include "model/scoring.h"

#include <string_view>

namespace temperix {
namespace {

std::size_t score_position(char letter) { return kScoreLetters.find(letter); }

bool less_time(MinutesSeconds a, MinutesSeconds b) {
  return a.minutes != b.minutes ? a.minutes < b.minutes : a.seconds < b.seconds;
}

}  // namespace

void add_time(MinutesSeconds& sum, MinutesSeconds time) {
  int seconds = sum.seconds + time.seconds;
  if (seconds >= 60) {
    seconds -= 60;
    ++sum.minutes;
  }
  sum.seconds = static_cast<std::uint8_t>(seconds);
  sum.minutes = static_cast<std::uint8_t>(sum.minutes + time.minutes);
}

void count_answers(const AnswerString& answers, const QuestionTimes& times, Scoring& out,
                   CountingDisplay& display, CountingPace& pace) {
  display.counting_started();
  for (int pair = 0; pair < 4; ++pair) {
    const PreferencePair& p = kPreferencePairs[static_cast<std::size_t>(pair)];
    std::array<int, 2> counts{};  // first, second letter
    auto& sums = out.times[static_cast<std::size_t>(pair)];
    sums = {};
    display.pair_started(pair + 1);
    for (int q = 1; q <= kQuestionCount; ++q) {
      if (pair_of_question(q) != pair) continue;
      pace.next_step();
      const std::uint8_t a = answers[static_cast<std::size_t>(q - 1)];
      if (a != 'A' && a != 'B') continue;
      const std::size_t side = (a == 'A') == p.a_counts_first ? 0 : 1;
      ++counts[side];
      add_time(sums[side], times[static_cast<std::size_t>(q - 1)]);
      display.answer_counted(side == 0 ? p.first : p.second, counts[side], sums[side]);
    }
    out.scores[score_position(p.first)] = static_cast<std::uint8_t>(counts[0]);
    out.scores[score_position(p.second)] = static_cast<std::uint8_t>(counts[1]);
    display.pair_finished(pair + 1);
  }
}

TypeCode form_type_letters(const ScoreTable& scores) {
  TypeCode type{};
  for (std::size_t k = 0; k < 4; ++k) {
    const PreferencePair& p = kPreferencePairs[k];
    const int c1 = scores[score_position(p.first)];
    const int c2 = scores[score_position(p.second)];
    type[k] = static_cast<std::uint8_t>(c1 > c2 ? p.first : c1 < c2 ? p.second : 'X');
  }
  return type;
}

TypeCode resolve_ties(TypeCode raw, const PairTimes& times) {
  for (std::size_t k = 0; k < 4; ++k) {
    if (raw[k] != 'X') continue;
    const PreferencePair& p = kPreferencePairs[k];
    raw[k] = static_cast<std::uint8_t>(less_time(times[k][0], times[k][1]) ? p.first : p.second);
  }
  return raw;
}

std::uint16_t find_type_index(std::string_view letters) {
  for (std::uint16_t i = document_index::FirstType; i <= document_index::LastType; ++i)
    if (kTypeNameTable[i] == letters) return i;
  return 0;
}

std::uint16_t find_type_index(TypeCode type) {
  return find_type_index(std::string_view(reinterpret_cast<const char*>(type.data()), type.size()));
}

std::array<char, 6> percent_text(const ScoreTable& scores, char letter) {
  const std::size_t at = score_position(letter);
  const std::size_t pair_start = at - at % 2;
  const int c = scores[at];
  const int n = scores[pair_start] + scores[pair_start + 1];
  int whole = 0;
  int hundredths = 0;
  if (n != 0 && c == n) {
    whole = 99;
    hundredths = 99;
  } else if (n != 0 && c != 0) {
    whole = 100 * c / n;
    hundredths = 100 * (100 * c % n) / n;
  }
  return {static_cast<char>('0' + whole / 10), static_cast<char>('0' + whole % 10), '.',
          static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10), '%'};
}

Scoring score_assessment(const AnswerString& answers, const QuestionTimes& times, CountingDisplay& display,
                         CountingPace& pace) {
  Scoring s;
  count_answers(answers, times, s, display, pace);
  s.raw_type = form_type_letters(s.scores);
  s.resolved_type = resolve_ties(s.raw_type, s.times);
  s.document_index = find_type_index(s.resolved_type);
  return s;
}

}  // namespace temperix
