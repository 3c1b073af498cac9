#include "shell/application.h"

namespace temperix {

Application::Application(Platform platform)
    : console(platform),
      help(console),
      records(console.platform.files, document_buffer),
      document(console.platform.files, document_buffer) {
  console.connect_help(help);
  console.connect_end(*this);
  records.set_lock_wait(&record_lock_wait);
  choices.connect_printer(printing);
}

// The main menu's Y ends the same way, once main_menu has returned.
void Application::end_program() {
  console.platform.screen.reset();
  end_process(0);
}

void Application::run() {
  start_up();
  show_title_screen();
  console.text.clear_work_area();
  main_menu();
  console.platform.screen.reset();
}

void Application::start_up() {
  console.platform.screen.hide_cursor();
  printer_setup.read_from(console.platform.files);
  console.text.draw_frame();
  console.legend.set_attribute(attr::Normal);
  console.text.draw_indicator_box();
  console.legend.draw_permanent();
  console.text.show_status_line(StatusLine::Headline, kHeadlineRow);
}

}  // namespace temperix
