#include "data/help_topics.h"
#include "lines/line_mode.h"
#include "model/hand_in_format.h"
#include "model/hand_in_message.h"
#include "model/assessment_result.h"
#include "model/document_index.h"
#include "model/record_status.h"
#include "model/fixed_messages.h"
#include "model/result_texts.h"

namespace temperix {
namespace {

// A score counts nothing and paces nothing here: the counting is not shown.
class Unseen final : public CountingDisplay {};
class Unpaced final : public CountingPace {};

std::size_t score_position(char letter) { return kScoreLetters.find(letter); }

LineText& add_time(LineText& text, MinutesSeconds t) { return text.add_number(t.minutes).add(':').add_two_digits(t.seconds); }

// How clear a preference is, in words, from its share of its pair's answers.
std::string_view strength_words(int count, int answers) {
  if (answers == 0) return "no answers";
  if (2 * count == answers) return "even";
  const int percent = 100 * count / answers;
  if (percent < 60) return "slight";
  if (percent < 75) return "moderate";
  if (percent < 90) return "clear";
  return "very clear";
}

// The temperament's eight lines as one text: the gaps that justify them
// closed, a word divided at a line's end joined again.
LineText temperament_text(const TemperamentBlock& block) {
  LineText text;
  for (std::size_t i = 1; i < block.size(); ++i) {
    std::string_view line = block[i];
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.empty()) continue;
    const bool divided = line.back() == '-';
    if (divided) line.remove_suffix(1);
    for (const char c : line) {
      const bool after_space = text.size() > 0 && text.bytes().back() == ' ';
      if (c != ' ' || !after_space) text.add(c);
    }
    if (!divided) text.add(' ');
  }
  std::string_view whole = text.view();
  while (!whole.empty() && whole.back() == ' ') whole.remove_suffix(1);
  LineText out;
  out.add(whole);
  return out;
}

}  // namespace

void LineMode::save_result() {
  for (;;) {
    const RecordStatus saved = save_record(records_, current_record);
    if (saved == RecordStatus::Ok) return;
    if (saved == RecordStatus::Busy && confirm(as_view(message::SaveAgain), help_topic::HandIn, false)) continue;
    // Not saved, the result is still shown, printed and handed in.
    notice(record_message(RecordAction::Save, saved), help_topic::FirstResults);
    return;
  }
}

void LineMode::hand_in_result() {
  if (hand_in_box == nullptr) return;
  notice(hand_in_message(hand_in_record(*hand_in_box, current_record, now())), help_topic::HandIn);
}

void LineMode::show_results() {
  Unseen unseen;
  Unpaced unpaced;
  const Scoring result = score_assessment(flow_.answers(), flow_.times(), unseen, unpaced);
  write_result(current_record, result);
  // Stored before anything else is shown, whatever the person does next.
  save_result();
  hand_in_result();

  say("Your result");
  for (std::size_t pair = 0; pair < kPreferencePairs.size(); ++pair) {
    const PreferencePair& p = kPreferencePairs[pair];
    const int first = result.scores[score_position(p.first)];
    const int second = result.scores[score_position(p.second)];
    LineText line;
    line.add(p.first).add(' ').add_number(first).add(", ").add(p.second).add(' ').add_number(second).add(": ");
    if (first == second) {
      const char settled = static_cast<char>(result.resolved_type[pair]);
      const bool first_settled = settled == p.first;
      line.add("even, settled as ").add(settled).add(" by the shorter answering time, ");
      add_time(line, result.times[pair][first_settled ? 0 : 1]).add(" against ");
      add_time(line, result.times[pair][first_settled ? 1 : 0]);
    } else {
      const int by = first > second ? first - second : second - first;
      line.add(first > second ? p.first : p.second).add(" by ").add_number(by).add(by == 1 ? " answer" : " answers");
    }
    say(line);
  }
  LineText type;
  type.add("Your type: ").add(std::span<const std::uint8_t>(result.resolved_type));
  if (result.raw_type != result.resolved_type) type.add(", counted as ").add(std::span<const std::uint8_t>(result.raw_type));
  say(type.add('.'));

  for (;;) {
    const Reply reply = ask("Press Enter for the summary (x skips it)");
    if (reply.leaves()) return;
    if (reply.kind == Reply::Kind::Empty) break;
    if (reply.kind == Reply::Kind::Help) show_help(help_topic::FirstResults);
    else refuse(reply, "Press Enter for the summary, or type x to skip it.");
  }
  show_summary();
}

void LineMode::show_summary() {
  const Scoring stored = stored_scoring(current_record);
  LineText title;
  say(title.add("Summary for ").add(std::span<const std::uint8_t>(stored.resolved_type)));
  for (std::size_t pair = 0; pair < kPreferencePairs.size(); ++pair) {
    const PreferencePair& p = kPreferencePairs[pair];
    const char letter = static_cast<char>(stored.resolved_type[pair]) == p.first ? p.first : p.second;
    const int count = stored.scores[score_position(letter)];
    const int answers = stored.scores[score_position(p.first)] + stored.scores[score_position(p.second)];
    const std::array<char, 6> percent = percent_text(stored.scores, letter);
    LineText line;
    line.add(kPreferenceLabels[score_position(letter)]).add(' ').add(std::string_view(percent.data(), percent.size()));
    line.add(", ").add_number(count).add(" of ").add_number(answers).add(answers == 1 ? " answer: " : " answers: ");
    say(line.add(strength_words(count, answers)));
  }
  if (is_type_index(stored.document_index)) {
    const TemperamentBlock& block = temperament_block(temperament_index(stored.document_index));
    say(unpadded(block[0]));
    say(temperament_text(block));
    say(unpadded(kTypeLineTable[stored.document_index - 1u]));
  }
  for (;;) {
    const Reply reply = ask("Press Enter to go on");
    if (reply.leaves() || reply.kind == Reply::Kind::Empty) return;
    if (reply.kind == Reply::Kind::Help) show_help(help_topic::SecondResults);
    else refuse(reply, "Press Enter to go on.");
  }
}

}  // namespace temperix
