#pragma once
#include <cstdlib>
#include <ctime>

#include "console/console.h"
#include "help/help_window.h"
#include "model/profile_document.h"
#include "model/record_file.h"
#include "platform/hand_in.h"
#include "platform/platform.h"
#include "model/class_report.h"
#include "model/printer_setup.h"
#include "printing/printing.h"
#include "profiles/profile_choices.h"
#include "questionnaire/personal_data_form.h"
#include "questionnaire/questionnaire.h"
#include "records/lock_wait_box.h"
#include "records/record_browser.h"
#include "scoring/result_display.h"

namespace temperix {

// Owns every subsystem; one per run, and one per test.
class Application final : private ResultStore, private ProgramEnd, private GraphAvailability {
 public:
  explicit Application(Platform platform);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Start-up, title screen, main menu until the user quits.
  void run();

  void start_up();
  void show_title_screen();
  void main_menu();

  Console console;
  // What a record-file operation shows while another copy holds the file.
  LockWaitBox record_lock_wait{console};
  HelpWindow help;
  PrinterSetup printer_setup;
  // Holds the record file's image or one document, never both.
  DocumentBuffer document_buffer;
  RecordFile records;
  ProfileDocument document;
  AssessmentRecord current_record = AssessmentRecord::start_values();
  // Set when profiles are viewed for any type, without a person.
  bool graph_unavailable = false;
  // The counsellor's box every saved result is also handed in to; none
  // unless a setting names one.
  HandInBox* hand_in_box = nullptr;
  // The date and time of day, for a result handed in and a printed report.
  std::time_t (*now)() = [] { return std::time(nullptr); };
  // The records menu's report, made from the record file when printed.
  ClassReport class_report;
  // How the process ends after Ctrl+C and Y: at once, nothing more saved.
  // Tests put in one that leaves by an exception.
  void (*end_process)(int status) = [](int status) { std::exit(status); };

 private:
  // The questionnaire's view of TEST.PRF in the shared buffer.
  class QuestionnaireFile final : public QuestionDocument {
   public:
    explicit QuestionnaireFile(Application& app) : app_(app) {}
    bool load_questionnaire() override;
    [[nodiscard]] Bytes page_text(std::uint16_t page) const override;

   private:
    Application& app_;
  };

  void store_result(const Scoring& result) override;
  void end_program() override;
  void set_graph_available(bool available) override { graph_unavailable = !available; }

  void draw_main_menu();
  void run_assessment();
  void browse_profiles();
  void records_menu();
  void draw_records_menu();
  void erase_record();
  void print_class_report();
  // The result saved; a lock held elsewhere past the wait is offered again.
  void save_result();
  void hand_in_result();
  // True when the records were erased, so the records menu ends.
  bool erase_all();

  QuestionnaireFile questionnaire_file_{*this};

 public:
  // Screens, after the state they work on.
  PersonalDataForm form{console};
  Questionnaire questionnaire{console, questionnaire_file_};
  ResultDisplay results{console};
  ProfileChoices choices{console, document, results, current_record};
  Printing printing{console, document, printer_setup, current_record};
  RecordBrowser browser{console, records, current_record, *this};
};

}  // namespace temperix
