#include <gtest/gtest.h>

#include <string>

#include "model/scoring.h"
#include "support/worked_example.h"

namespace temperix {
namespace {

AnswerString answers_of(std::string_view s) {
  AnswerString a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(s[i]);
  return a;
}

std::string text(TypeCode t) { return std::string(t.begin(), t.end()); }
std::string text(std::array<char, 6> t) { return std::string(t.begin(), t.end()); }

Scoring score(const AnswerString& a, const QuestionTimes& t = {}) {
  CountingDisplay display;
  CountingPace pace;
  return score_assessment(a, t, display, pace);
}

TEST(Scoring, WorkedExample) {
  AnswerString a{};
  QuestionTimes t{};
  testing::worked_example(a, t);
  const Scoring s = score(a, t);
  EXPECT_EQ(s.scores, (ScoreTable{5, 5, 0, 20, 12, 8, 10, 6}));
  EXPECT_EQ(text(s.raw_type), "XNTP");
  EXPECT_EQ(s.times[0][0], (MinutesSeconds{0, 42}));
  EXPECT_EQ(s.times[0][1], (MinutesSeconds{1, 5}));
  EXPECT_EQ(text(s.resolved_type), "ENTP");
  EXPECT_EQ(s.document_index, 4);
  EXPECT_EQ(temperament_index(s.document_index), 17);
  std::string percents;
  for (char l : std::string_view("EISNTFPJ")) percents += text(percent_text(s.scores, l)) + " ";
  EXPECT_EQ(percents, "50.00% 50.00% 00.00% 99.99% 60.00% 40.00% 62.50% 37.50% ");
}

TEST(Scoring, UniformAnswersAndSkippedPair) {
  const Scoring all_a = score(answers_of(std::string(70, 'A')));
  EXPECT_EQ(all_a.scores, (ScoreTable{10, 0, 20, 0, 20, 0, 0, 20}));
  EXPECT_EQ(text(all_a.resolved_type), "ESTJ");
  EXPECT_EQ(all_a.document_index, 11);
  EXPECT_EQ(temperament_index(11), 19);
  const Scoring all_b = score(answers_of(std::string(70, 'B')));
  EXPECT_EQ(text(all_b.resolved_type), "INFP");
  EXPECT_EQ(all_b.document_index, 6);
  EXPECT_EQ(temperament_index(6), 18);

  std::string a(70, 'A');
  for (int q = 1; q <= 70; q += 7) a[static_cast<std::size_t>(q - 1)] = 'S';
  const Scoring skipped = score(answers_of(a));
  EXPECT_EQ(text(skipped.raw_type), "XSTJ");
  EXPECT_EQ(text(skipped.resolved_type), "ISTJ") << "equal (zero) times go to the second letter";
  EXPECT_EQ(text(percent_text(skipped.scores, 'E')), "00.00%");
}

TEST(Scoring, TiesGoToTheQuickerSide) {
  struct Case {
    std::size_t pair;
    MinutesSeconds first, second;
    char expected;
  };
  const Case cases[] = {
      {0, {0, 30}, {0, 31}, 'E'}, {0, {1, 0}, {0, 59}, 'I'}, {0, {0, 30}, {0, 30}, 'I'},
      {3, {0, 10}, {0, 20}, 'P'}, {3, {0, 20}, {0, 10}, 'J'}, {2, {2, 0}, {2, 0}, 'F'},
  };
  for (const auto& c : cases) {
    PairTimes t{};
    t[c.pair] = {c.first, c.second};
    TypeCode raw{'E', 'S', 'T', 'P'};
    raw[c.pair] = 'X';
    EXPECT_EQ(resolve_ties(raw, t)[c.pair], c.expected) << c.pair;
  }
}

TEST(Scoring, PairFourCountsAForJ) {
  std::string a(70, 'S');
  for (int q : {6, 7, 13}) a[static_cast<std::size_t>(q - 1)] = 'A';
  a[13] = 'B';
  const Scoring s = score(answers_of(a));
  EXPECT_EQ(s.scores[6], 1) << "P";
  EXPECT_EQ(s.scores[7], 3) << "J";
}

TEST(Scoring, PercentTextTruncates) {
  struct Case {
    int c, n;
    const char* text;
  };
  const Case cases[] = {{5, 10, "50.00%"}, {1, 3, "33.33%"}, {2, 3, "66.66%"}, {7, 15, "46.66%"},
                        {6, 16, "37.50%"}, {1, 20, "05.00%"}, {0, 0, "00.00%"}, {20, 20, "99.99%"},
                        {0, 20, "00.00%"}};
  for (const auto& c : cases) {
    const ScoreTable s{0, 0, 0, 0, static_cast<std::uint8_t>(c.c), static_cast<std::uint8_t>(c.n - c.c), 0, 0};
    EXPECT_EQ(text(percent_text(s, 'T')), c.text) << c.c << " of " << c.n;
  }
}

TEST(Scoring, TimeSumsCarrySeconds) {
  MinutesSeconds sum{0, 30};
  add_time(sum, {0, 30});
  EXPECT_EQ(sum, (MinutesSeconds{1, 0}));
  add_time(sum, {2, 45});
  EXPECT_EQ(sum, (MinutesSeconds{3, 45}));
}

TEST(Scoring, DisplayHearsEveryCountedAnswerAndPacingEveryQuestion) {
  struct Log : CountingDisplay, CountingPace {
    std::string events;
    int steps = 0;
    void counting_started() override { events += "["; }
    void pair_started(int pair) override { events += std::to_string(pair); }
    void answer_counted(char letter, int, MinutesSeconds) override { events += letter; }
    void pair_finished(int) override { events += "."; }
    void next_step() override { ++steps; }
  } log;
  std::string a(70, 'S');
  a[0] = 'A';
  a[7] = 'B';
  a[5] = 'A';
  score_assessment(answers_of(a), {}, log, log);
  EXPECT_EQ(log.events, "[1EI.2.3.4J.");
  EXPECT_EQ(log.steps, 70);
}

}  // namespace
}  // namespace temperix
