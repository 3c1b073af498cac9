#pragma once
#include "console/console.h"
#include "help/help_window.h"
#include "platform/platform.h"
#include "printing/printer_setup.h"
#include "profiles/profile_document.h"
#include "records/record_file.h"

namespace temperix {

// Owns every subsystem; one per run, and one per test.
class Application {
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
  HelpWindow help;
  PrinterSetup printer_setup;
  // Holds the record file's image or one document, never both.
  DocumentBuffer document_buffer;
  RecordFile records;
  ProfileDocument document;

 private:
  void draw_main_menu();
  void run_assessment();
  void browse_profiles();
  void records_menu();
};

}  // namespace temperix
