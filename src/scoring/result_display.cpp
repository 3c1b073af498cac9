#include "scoring/result_display.h"

#include "data/help_topics.h"
#include "model/result_texts.h"

namespace temperix {
namespace {


// One answer per clock step, as the time of day moves.
class ClockPace final : public CountingPace {
 public:
  explicit ClockPace(Platform platform) : platform_(platform) {}
  void next_step() override {
    const std::uint8_t start = platform_.clock.time_of_day().hundredths;
    while (platform_.clock.time_of_day().hundredths == start) platform_.keyboard.idle();
  }

 private:
  Platform platform_;
};

}  // namespace

bool ResultDisplay::result_wait(std::uint16_t help_topic) {
  console_.legend.show_context(legend::Ready);
  for (;;) {
    const Key key = console_.menu_key(help_topic);
    if (key.scan == scan::Esc) {
      console_.text.clear_work_area();
      console_.text.clear_legend_area();
      return false;
    }
    if (key.scan == scan::Enter) return true;
    console_.keys.wrong_key();
  }
}

void ResultDisplay::draw_temperament_and_type(std::uint16_t temperament_index, std::uint16_t document_index) {
  Screen& screen = console_.platform.screen;
  screen.put(6, 2, 0xC3, attr::Bright);
  screen.put_repeated(6, 3, 0xC4, attr::Bright, 33);
  screen.put(6, 36, 0xB4, attr::Bright);
  const TemperamentBlock& block = temperament_block(temperament_index);
  auto print = [&screen](int row, std::string_view text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
      screen.put(row, 4 + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attribute);
  };
  for (std::size_t i = 0; i < block.size(); ++i)
    print(7 + static_cast<int>(i), block[i], i == 0 ? attr::Bright : attr::Normal);
  if (document_index >= 1 && document_index <= kTypeLineTable.size())
    print(16, kTypeLineTable[document_index - 1u], attr::Bright);
}

Scoring ResultDisplay::show_assessment_results(const AnswerString& answers, const QuestionTimes& times,
                                               ResultStore& store) {
  Scoring result;
  ClockPace pace(console_.platform);
  graph_.set_scores(&result.scores);
  count_answers(answers, times, result, graph_, pace);
  graph_.set_scores(nullptr);
  result.raw_type = form_type_letters(result.scores);
  result.resolved_type = resolve_ties(result.raw_type, result.times);
  result.document_index = find_type_index(result.resolved_type);

  graph_.draw_type_band(result.resolved_type);
  const std::uint16_t temperament = temperament_index(result.document_index);
  graph_.highlight_preferred(result.resolved_type);
  graph_.draw_strength_graph(result.raw_type, result.scores);
  store.store_result(result);

  // On the type band, then on the first summary row.
  console_.focus.at(2, 16);
  if (result_wait(help_topic::FirstResults)) {
    console_.focus.at(2, 10);
    graph_.clear_result_table();
    graph_.draw_summary_rows(result.resolved_type, result.scores);
    draw_temperament_and_type(temperament, result.document_index);
    result_wait(help_topic::SecondResults);
  }
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
  return result;
}

void ResultDisplay::show_graph_screen(const Scoring& stored, std::uint16_t temperament_index) {
  graph_.draw_result_frame();
  graph_.draw_summary_rows(stored.resolved_type, stored.scores);
  graph_.draw_strength_graph(stored.raw_type, stored.scores);
  draw_temperament_and_type(temperament_index, stored.document_index);
  console_.focus.at(2, 10);
  result_wait(help_topic::SecondResults);
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
}

}  // namespace temperix
