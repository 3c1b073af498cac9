#include "model/record_check.h"

#include <array>

#include "codepage/cp437_letters.h"
#include "model/scoring.h"

namespace temperix {
namespace {

constexpr std::size_t kNameLetters = 12;
// The questionnaire lets up to ten questions be skipped.
constexpr int kMostSkipped = 10;

constexpr bool is_joiner(char ch) { return ch == '\'' || ch == '-' || ch == ' '; }

// The text of a field, when its end mark is there.
template <std::size_t N>
bool ended_text(const std::array<std::uint8_t, N>& field, std::string_view& text) {
  text = field_text(field);
  return text.size() < N;
}

// The questions of each pair: one column of the ten-by-seven grid for E/I,
// two for each of the others.
constexpr std::array<int, 4> questions_of_pairs() {
  std::array<int, 4> counts{};
  for (int q = 1; q <= kQuestionCount; ++q) ++counts[static_cast<std::size_t>(pair_of_question(q))];
  return counts;
}

bool scores_agree(const AssessmentRecord& r, std::string_view raw) {
  constexpr std::array<int, 4> kQuestions = questions_of_pairs();
  int answered = 0;
  for (std::size_t pair = 0; pair < 4; ++pair) {
    const PreferencePair& p = kPreferencePairs[pair];
    const int first = r.scores[kScoreLetters.find(p.first)];
    const int second = r.scores[kScoreLetters.find(p.second)];
    if (first + second > kQuestions[pair]) return false;
    const char letter = first > second ? p.first : first < second ? p.second : 'X';
    if (raw[pair] != letter) return false;
    answered += first + second;
  }
  return answered >= kQuestionCount - kMostSkipped;
}

bool raw_letters(std::string_view raw) {
  if (raw.size() != 4) return false;
  for (std::size_t k = 0; k < 4; ++k)
    if (raw[k] != kPreferencePairs[k].first && raw[k] != kPreferencePairs[k].second && raw[k] != 'X') return false;
  return true;
}

// The raw type with each X settled one way or the other.
bool resolves(std::string_view raw, std::string_view resolved) {
  if (resolved.size() != 4) return false;
  for (std::size_t k = 0; k < 4; ++k) {
    const PreferencePair& p = kPreferencePairs[k];
    if (raw[k] == 'X' ? resolved[k] != p.first && resolved[k] != p.second : resolved[k] != raw[k]) return false;
  }
  return true;
}

}  // namespace

// The letters the form takes.
bool is_name_letter(std::uint8_t ch) { return cp437_is_letter(ch); }

bool valid_name(std::string_view text) {
  if (text.empty() || text.size() > kNameLetters) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    if (is_name_letter(ch)) continue;
    const bool between = i > 0 && i + 1 < text.size() && is_name_letter(static_cast<std::uint8_t>(text[i - 1])) &&
                          is_name_letter(static_cast<std::uint8_t>(text[i + 1]));
    if (!is_joiner(text[i]) || !between) return false;
  }
  return true;
}

RecordFault check_record(const AssessmentRecord& r) {
  std::string_view text;
  if (!ended_text(r.first_name, text) || !valid_name(text)) return RecordFault::FirstName;
  if (!ended_text(r.last_name, text) || !valid_name(text)) return RecordFault::LastName;
  if (!ended_text(r.age, text) || text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return RecordFault::Age;
  if (!ended_text(r.sex, text) || (text != "M" && text != "F")) return RecordFault::Sex;
  std::string_view raw;
  if (!ended_text(r.raw_type, raw) || !raw_letters(raw)) return RecordFault::RawType;
  std::string_view resolved;
  if (!ended_text(r.resolved_type, resolved) || !resolves(raw, resolved)) return RecordFault::ResolvedType;
  if (!ended_text(r.shown_type, text) || text != resolved) return RecordFault::ShownType;
  if (r.document_index != find_type_index(resolved)) return RecordFault::DocumentIndex;
  if (!scores_agree(r, raw)) return RecordFault::Scores;
  return RecordFault::None;
}

std::string_view record_fault_text(RecordFault fault) {
  switch (fault) {
    case RecordFault::None:
      return {};
    case RecordFault::FirstName:
      return "the first name is not 1 to 12 letters";
    case RecordFault::LastName:
      return "the last name is not 1 to 12 letters";
    case RecordFault::Age:
      return "the age is not 1 or 2 digits";
    case RecordFault::Sex:
      return "the sex is not M or F";
    case RecordFault::RawType:
      return "the raw type is not four letters of the pairs, or X";
    case RecordFault::ResolvedType:
      return "the type is not the raw type with each X settled";
    case RecordFault::ShownType:
      return "the type shown is not the type";
    case RecordFault::DocumentIndex:
      return "the profile number is not that of the type";
    case RecordFault::Scores:
      return "the answer counts do not make the raw type";
  }
  return {};
}

}  // namespace temperix
