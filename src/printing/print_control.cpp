#include "printing/print_control.h"

#include <array>

#include "data/help_topics.h"
#include "model/profile_document.h"

namespace temperix {

void PrintControl::clear_areas() {
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
}

void PrintControl::poll_stop_key() {
  // A click on the legend's Esc stops too; other clicks go unheard.
  if (console_.keys.read_waiting_key().scan != scan::Esc) return;
  clear_areas();
  ask_again_or_exit();
  clear_areas();
  if (print_continue != 0) show_print_box(PrintPair::Printing);
}

void PrintControl::printer_not_ready() {
  printer_ready = 0;
  disk_full_ = printer().trouble() == PrintTrouble::DiskFull;
  clear_areas();
  console_.keys.beep();
  ask_again_or_exit();
  if (print_continue == 0) return;
  printer_ready = 1;
  clear_areas();
  show_print_box(PrintPair::Printing);
}

void PrintControl::ask_again_or_exit() {
  show_print_box(PrintPair::AgainOrExit);
  offer_print_box_choices(console_.places, PrintPair::AgainOrExit);
  console_.legend.show_context(legend::PrintAgain);
  for (;;) {
    const Key key = console_.menu_key(help_topic::PrintAgain);
    if (key.scan == scan::Esc || key.scan == scan::B) {
      print_continue = 0;
      break;
    }
    if (key.scan == scan::A) {
      print_continue = 1;
      break;
    }
    console_.keys.wrong_key();
  }
  clear_areas();
}

void PrintControl::layout_refused(const SheetLayoutCheck& layout) {
  console_.keys.beep();
  std::array<char, 2 * JobReport::kWidth> why{};
  console_.box.show_notice_lines(kLayoutRefused, layout_refusal_reason(layout, why), help_topic::PreparePaper);
}

void PrintControl::show_print_box(PrintPair pair) {
  PrintBanner banner = PrintBanner::None;
  if (between_sheets != 0) banner = PrintBanner::WaitForPrinter;
  else if (printer_ready == 0) banner = disk_full_ ? PrintBanner::DiskFull : PrintBanner::NotReady;
  draw_print_box(console_.platform.screen, pair, banner);
  // On the box's first line of text.
  console_.focus.at(7, 22);
}

void PrintControl::prepare_paper(std::string_view queue) {
  if (queue.empty()) show_print_box(PrintPair::Paper);
  else draw_print_box(console_.platform.screen, PrintPair::Destination, PrintBanner::None, queue);
  console_.focus.at(7, 22);
  console_.legend.show_context(legend::Ready);
  for (;;) {
    const Key key = console_.menu_key(help_topic::PreparePaper);
    if (key.scan == scan::Esc) {
      print_continue = 0;
      break;
    }
    if (key.scan == scan::Enter) {
      print_continue = 1;
      break;
    }
    console_.keys.wrong_key();
  }
  clear_areas();
}

void PrintControl::poll_stop() {
  if (console_.platform.keyboard.key_waiting()) poll_stop_key();
}

void PrintControl::document_unavailable(std::uint16_t index) {
  console_.keys.beep();
  // The profile choices' topic, as the failure is the choice's.
  console_.box.show_notice(document_unavailable_message(index), help_topic::ProfileChoices);
}

void PrintControl::job_ended(const JobReport& report, PrintDestination destination) {
  if (destination == PrintDestination::None) console_.keys.beep();
  // Where the pages go is told by the paper prompt's topic.
  console_.box.show_notice_lines(report.first(), report.second(), help_topic::PreparePaper);
}

}  // namespace temperix
