#include "printing/print_control.h"

#include <optional>

#include "data/help_topics.h"

namespace temperix {
namespace {
}  // namespace

void PrintControl::clear_areas() {
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
}

void PrintControl::send_char(std::uint8_t byte, std::uint16_t& position) {
  Printer& out = printer();
  for (;;) {
    // A byte that went out but left trouble behind goes again on A.
    if (!temperix::printer_not_ready(out.send(printer_number(), byte)) &&
        !temperix::printer_not_ready(out.status(printer_number()))) {
      ++position;
      ++bytes_out;
      return;
    }
    printer_not_ready();
    if (print_continue == 0) return;
  }
}

bool PrintControl::send_char(std::uint8_t byte) {
  std::uint16_t unused = 0;
  send_char(byte, unused);
  return print_continue != 0;
}

void PrintControl::wait_printer_ready() {
  while (temperix::printer_not_ready(printer().status(printer_number()))) {
    printer_ready = 0;
    printer_not_ready();
    if (print_continue == 0) return;
  }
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

void PrintControl::show_print_box(PrintPair pair) {
  PrintBanner banner = PrintBanner::None;
  if (between_sheets != 0) banner = PrintBanner::WaitForPrinter;
  else if (printer_ready == 0) banner = disk_full_ ? PrintBanner::DiskFull : PrintBanner::NotReady;
  draw_print_box(console_.platform.screen, pair, banner);
}

void PrintControl::prepare_paper(std::string_view queue) {
  if (queue.empty()) show_print_box(PrintPair::Paper);
  else draw_print_box(console_.platform.screen, PrintPair::Destination, PrintBanner::None, queue);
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

void PrintControl::end_job() {
  while (temperix::printer_not_ready(printer().end_job(printer_number()))) {
    printer_not_ready();
    if (print_continue == 0) {
      printer().abandon_job(printer_number());
      return;
    }
  }
}

}  // namespace temperix
