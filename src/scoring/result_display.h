#pragma once
#include "console/console.h"
#include "model/scoring.h"
#include "scoring/function_graph.h"

namespace temperix {

// Stores a finished assessment; called while its first result screen shows.
class ResultStore {
 public:
  virtual ~ResultStore() = default;
  virtual void store_result(const Scoring& result) = 0;
};

// The result screens: the counting, type and strength graph after an
// assessment, and the summary with temperament and type line.
class ResultDisplay {
 public:
  explicit ResultDisplay(Console& console) : console_(console), graph_(console.platform.screen) {}

  Scoring show_assessment_results(const AnswerString& answers, const QuestionTimes& times, ResultStore& store);
  // The second screen again, for a stored record.
  void show_graph_screen(const Scoring& stored, std::uint16_t temperament_index);

 private:
  bool result_wait(std::uint16_t help_topic);  // true for Enter, false for Esc
  void draw_temperament_and_type(std::uint16_t temperament_index, std::uint16_t document_index);

  Console& console_;
  FunctionGraph graph_;
};

}  // namespace temperix
