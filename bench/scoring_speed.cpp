// Time per scoring of a saved assessment, without the on-screen pacing.
#include <chrono>
#include <cstdio>

#include "model/scoring.h"

int main() {
  using namespace temperix;
  AnswerString answers{};
  QuestionTimes times{};
  for (std::size_t q = 0; q < answers.size(); ++q) {
    answers[q] = static_cast<std::uint8_t>("ABBAS"[q % 5]);
    times[q] = MinutesSeconds{static_cast<std::uint8_t>(q % 3), static_cast<std::uint8_t>(q * 7 % 60)};
  }
  CountingDisplay display;
  CountingPace pace;
  constexpr int kRuns = 100000;
  unsigned checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) {
    answers[static_cast<std::size_t>(i % 70)] = static_cast<std::uint8_t>(i % 2 ? 'A' : 'B');
    checksum += score_assessment(answers, times, display, pace).document_index;
  }
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  std::printf("scoring: %.3f us per assessment over %d runs (checksum %u)\n", took.count() / kRuns, kRuns, checksum);
  return 0;
}
