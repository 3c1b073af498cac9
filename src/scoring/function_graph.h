#pragma once
#include "model/scoring.h"
#include "platform/screen.h"

namespace temperix {

// The result table on the left of the work area and the strength graph on
// the right. As the counting's display it fills the table in as it goes.
class FunctionGraph final : public CountingDisplay {
 public:
  explicit FunctionGraph(Screen& screen) : screen_(screen) {}

  // The counting layout; percentages come from the scores as each pair finishes.
  void set_scores(const ScoreTable* scores) { scores_ = scores; }
  void counting_started() override;
  void pair_started(int pair) override;
  void answer_counted(char letter, int count, MinutesSeconds time_sum) override;
  void pair_finished(int pair) override;

  void draw_result_frame();
  void draw_type_band(const TypeCode& resolved);
  void highlight_preferred(const TypeCode& resolved);
  void draw_summary_rows(const TypeCode& resolved, const ScoreTable& scores);
  void draw_strength_graph(const TypeCode& raw, const ScoreTable& scores);
  void clear_result_table();

 private:
  void print(int row, int column, std::string_view text, std::uint8_t attribute);
  void percentage_cell(char letter);

  Screen& screen_;
  const ScoreTable* scores_ = nullptr;
};

}  // namespace temperix
