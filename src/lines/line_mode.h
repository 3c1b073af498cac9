#pragma once
#include <cstdint>
#include <ctime>
#include <span>
#include <string_view>

#include "lines/line_input.h"
#include "lines/line_output.h"
#include "lines/line_text.h"
#include "model/class_report.h"
#include "model/assessment_record.h"
#include "model/document_buffer.h"
#include "model/help_text.h"
#include "model/personal_fields.h"
#include "model/print_channel.h"
#include "model/printer_setup.h"
#include "model/profile_document.h"
#include "model/question_flow.h"
#include "model/record_file.h"
#include "model/scoring.h"
#include "model/sheet_printer.h"
#include "platform/hand_in.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/printer.h"

namespace temperix {

// What the line mode runs on: no screen and no keys, only lines read and
// written, with the same clock, files and printer as the full screen.
struct LineSystem {
  Clock& clock;
  Files& files;
  Printer& printer;
  LineInput& input;
  LineOutput& output;
  // Where the input is no terminal, nothing shows what was typed: each
  // answer is then written after its prompt, so that the output reads as
  // the conversation it was.
  bool echo_answers = false;
};

// The whole program as plain lines, for a screen reader or a braille
// display: each screen a title line, its content as sentences, its choices
// as lettered or numbered lines, and one prompt ending in "> ". At every
// prompt ? (or help) gives the screen's help topic and x (or esc) does what
// Esc does; the end of the input does what Esc and then Y do, and saves
// nothing unfinished. The rules are the model's, as the full screen's are.
class LineMode {
 public:
  explicit LineMode(LineSystem system);
  LineMode(const LineMode&) = delete;
  LineMode& operator=(const LineMode&) = delete;

  // The title, then the main menu until the person quits.
  void run();

  AssessmentRecord current_record = AssessmentRecord::start_values();
  [[nodiscard]] const QuestionFlow& flow() const { return flow_; }
  // How the process ends where the input keeps ending without a way out:
  // a guard against a loop, never reached by the screens' own ways.
  void (*end_process)(int status) = nullptr;
  // The counsellor's box every saved result is also handed in to; none when null.
  HandInBox* hand_in_box = nullptr;
  // The date and time, for a result handed in and a printed class report.
  std::time_t (*now)() = [] { return std::time(nullptr); };

  // What a person typed at a prompt.
  struct Reply {
    enum class Kind : std::uint8_t { Text, Empty, Help, Escape, TooLong, End };
    Kind kind = Kind::End;
    std::span<const std::uint8_t> text;

    [[nodiscard]] bool leaves() const { return kind == Kind::Escape || kind == Kind::End; }
    // The one letter typed, in capitals; 0 for anything else.
    [[nodiscard]] std::uint8_t letter() const;
    // A number of up to three digits; -1 for anything else.
    [[nodiscard]] int number() const;
    // The word typed, whatever its case.
    [[nodiscard]] bool is(std::string_view word) const;
  };

 private:
  class LinePrintChannel final : public PrintChannel {
   public:
    LinePrintChannel(LineMode& lines, const PrinterSetup& setup)
        : PrintChannel(lines.system_.printer, setup), lines_(lines) {}
    void printer_not_ready() override;
    void prepare_paper(std::string_view queue = {}) override;
    void show_printing() override;
    void poll_stop() override {}
    void document_unavailable(std::uint16_t index) override;
    void layout_refused(const SheetLayoutCheck& layout) override;
    void job_ended(const JobReport& report, PrintDestination destination) override;

   private:
    LineMode& lines_;
  };

  enum class Outcome : std::uint8_t { Done, Abandoned, Redo };
  enum class Browsed : std::uint8_t { RecordChosen, AnyType, Cancelled };

  // --- talking
  void say(std::string_view text) { system_.output.line(text); }
  void say(std::span<const std::uint8_t> text) { system_.output.line(text); }
  void say(const LineText& text) { system_.output.line(text.bytes()); }
  // Writes the prompt and reads the answer.
  Reply ask(std::string_view prompt);
  Reply ask(const LineText& prompt) { return ask(prompt.view()); }
  void show_help(std::uint16_t topic);
  // The short reason an answer was not taken.
  void refuse(const Reply& reply, std::string_view why = {});
  // A menu of `choices` lettered from A to `last`: the letter chosen, or 0
  // for Esc. Help and refusals are served here.
  std::uint8_t choose(std::string_view title, std::span<const std::string_view> choices, char last,
                      std::string_view leave, std::uint16_t topic);
  // A yes/no question; the end of the input answers `at_end`.
  bool confirm(std::string_view question, std::uint16_t topic, bool at_end);
  // A message any answer closes.
  void notice(std::string_view message, std::uint16_t topic);

  // --- the screens
  void title();
  void main_menu();
  void run_assessment();
  Outcome personal_data();
  Outcome take_field(PersonalField field);
  bool show_introduction();
  Outcome take_questionnaire();
  // The question on the page of the questionnaire: its title, the question
  // as one sentence, each answer as one line; or only the answers.
  void show_question(int q, bool answers_only = false);
  Outcome ask_question();
  void review_answers(int origin);
  Outcome end_of_assessment_menu();
  void show_results();
  // The result into the record file, asked again while another copy holds
  // it, then handed in where there is a box.
  void save_result();
  void hand_in_result();
  // The summary of the current record: preferences, temperament, type line.
  void show_summary();
  void profile_choices();
  void view_document(std::uint16_t index);
  void view_page(std::uint16_t page);
  void print_document(std::uint16_t index);
  void choose_type();
  void browse_profiles();
  Browsed browse_records(bool erase);
  void records_menu();
  void erase_records();
  // True when all were erased, which ends the records menu.
  bool erase_all();
  void print_class_report();

  LineSystem system_;
  DocumentBuffer document_buffer_;
  RecordFile records_;
  ProfileDocument document_;
  HelpText help_;
  PrinterSetup printer_setup_;
  QuestionFlow flow_;
  LinePrintChannel channel_;
  SheetPrinter sheets_;
  ClassReport class_report_;
  bool graph_unavailable_ = false;
  std::uint16_t chosen_slot_ = 0;
  // Answers that came after the input had ended.
  int ends_ = 0;
};

}  // namespace temperix
