#include "scoring/function_graph.h"

#include <algorithm>
#include <string_view>

#include "console/attributes.h"
#include "console/box_drawing.h"
#include "model/result_texts.h"

namespace temperix {
namespace {

struct PreferenceRow {
  char letter;
  int row;
  std::string_view label;
  int bar_column;
};

// In score order E I S N T F P J.
constexpr std::array<PreferenceRow, 8> kRows{{
    {'E', 5, kPreferenceLabels[0], 43},  {'I', 6, kPreferenceLabels[1], 45},  {'S', 8, kPreferenceLabels[2], 49},
    {'N', 9, kPreferenceLabels[3], 51},  {'T', 11, kPreferenceLabels[4], 55}, {'F', 12, kPreferenceLabels[5], 57},
    {'P', 14, kPreferenceLabels[6], 61}, {'J', 15, kPreferenceLabels[7], 63},
}};

constexpr int kMaxBarHeight = 10;

const PreferenceRow& row_of(char letter) {
  for (const auto& r : kRows)
    if (r.letter == letter) return r;
  return kRows[0];
}

// The letter of position k that a resolved type prefers, as the labels name it.
char preferred(const TypeCode& resolved, std::size_t k) {
  const PreferencePair& p = kPreferencePairs[k];
  return resolved[k] == static_cast<std::uint8_t>(p.first) ? p.first : p.second;
}

std::array<char, 2> two_digits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

void FunctionGraph::print(int row, int column, std::string_view text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen_.put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attribute);
}

void FunctionGraph::draw_result_frame() { draw_box(screen_, {1, 2, 17, 36}, kSingleLines, attr::Bright, true); }

void FunctionGraph::counting_started() {
  draw_result_frame();
  print(3, 6, "Functions    N  Times   %", attr::Bright);
}

void FunctionGraph::pair_started(int pair) {
  const PreferencePair& p = kPreferencePairs[static_cast<std::size_t>(pair - 1)];
  for (char letter : {p.first, p.second}) print(row_of(letter).row, 5, row_of(letter).label, attr::Normal);
}

void FunctionGraph::answer_counted(char letter, int count, MinutesSeconds time_sum) {
  const int row = row_of(letter).row;
  const auto count_text = two_digits(count);
  print(row, 19, {count_text.data(), 2}, attr::Normal);
  // Sums of 100 minutes or more have no two-digit form; they show as the largest.
  const bool too_long = time_sum.minutes > 99;
  const auto minutes = two_digits(too_long ? 99 : time_sum.minutes);
  const auto seconds = two_digits(too_long ? 59 : time_sum.seconds);
  const char time_text[] = {minutes[0], minutes[1], ':', seconds[0], seconds[1]};
  print(row, 22, {time_text, 5}, attr::Normal);
}

void FunctionGraph::percentage_cell(char letter) {
  if (scores_ == nullptr) return;
  const auto text = percent_text(*scores_, letter);
  print(row_of(letter).row, 28, {text.data(), text.size()}, attr::Normal);
}

void FunctionGraph::pair_finished(int pair) {
  const PreferencePair& p = kPreferencePairs[static_cast<std::size_t>(pair - 1)];
  // Pair 4 fills J, its A letter, first.
  if (p.a_counts_first) {
    percentage_cell(p.first);
    percentage_cell(p.second);
  } else {
    percentage_cell(p.second);
    percentage_cell(p.first);
  }
}

void FunctionGraph::draw_type_band(const TypeCode& resolved) {
  const char band[] = {' ',
                       static_cast<char>(resolved[0]), ' ', static_cast<char>(resolved[1]), ' ',
                       static_cast<char>(resolved[2]), ' ', static_cast<char>(resolved[3]), ' '};
  print(2, 15, {band, 9}, attr::Reverse);
}

void FunctionGraph::highlight_preferred(const TypeCode& resolved) {
  for (std::size_t k = 0; k < 4; ++k) {
    const PreferenceRow& r = row_of(preferred(resolved, k));
    print(r.row, 5, r.label, attr::Bright);
  }
}

void FunctionGraph::draw_summary_rows(const TypeCode& resolved, const ScoreTable& scores) {
  for (std::size_t k = 0; k < 4; ++k) {
    const char letter = preferred(resolved, k);
    const int row = static_cast<int>(k) + 2;
    print(row, 10, row_of(letter).label, attr::Bright);
    const auto text = percent_text(scores, letter);
    print(row, 23, {text.data(), text.size()}, attr::Normal);
  }
}

void FunctionGraph::clear_result_table() { screen_.blank({2, 3, 16, 35}, attr::Normal); }

void FunctionGraph::draw_strength_graph(const TypeCode& raw, const ScoreTable& scores) {
  draw_box(screen_, {3, 40, 14, 66}, kSingleLines, attr::Bright, true);
  for (int r : {5, 8, 11}) {
    screen_.put_repeated(r, 41, 0xC4, attr::Bright, 25);
    screen_.put(r, 40, 0xC3, attr::Bright);
    screen_.put(r, 66, 0xB4, attr::Bright);
  }
  constexpr std::string_view kStrength = "STRENGTH";
  for (std::size_t i = 0; i < kStrength.size(); ++i)
    screen_.put(5 + static_cast<int>(i), 39, static_cast<std::uint8_t>(kStrength[i]), attr::Bright);
  print(15, 43, "E I   S N   T F   P J", attr::Bright);

  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const PreferenceRow& r = kRows[i];
    const std::size_t pair = i / 2;
    const int count = scores[i];
    // An assessment gives at most ten rows; a damaged stored record may ask
    // for more, which stop at the frame.
    const int height = std::min(pair == 0 ? count : (count + 1) / 2, kMaxBarHeight);
    const bool own = raw[pair] == static_cast<std::uint8_t>(r.letter);
    for (int h = 1; h <= height; ++h)
      screen_.put(14 - h, r.bar_column, own ? 0xB2 : 0xB1, own ? attr::Bright : attr::Normal);
  }
  for (std::size_t k = 0; k < 4; ++k) {
    const int column = 44 + 6 * static_cast<int>(k);
    screen_.put(2, column, raw[k], attr::Bright);
    screen_.put_repeated(2, column + 1, ' ', attr::Bright, 5);
  }
}

}  // namespace temperix
