#include <array>

#include "data/help_topics.h"
#include "lines/line_mode.h"
#include "model/fixed_messages.h"
#include "model/profile_document.h"

namespace temperix {

// Esc is not read while the sheets go out: standard input holds lines, and
// a job to a file or a queue is over in a moment.
void LineMode::LinePrintChannel::show_printing() { lines_.say("PRINTING"); }

void LineMode::LinePrintChannel::printer_not_ready() {
  printer_ready = 0;
  lines_.say(printer().trouble() == PrintTrouble::DiskFull ? "THE DISK IS FULL" : "PRINTER NOT READY");
  constexpr std::string_view kChoices[] = {"A: Begin PRINTING again", "B: EXIT from printing"};
  const std::uint8_t letter = lines_.choose("The printer is not ready.", kChoices, 'B', "exits", help_topic::PrintAgain);
  print_continue = letter == 'A' ? 1 : 0;
  if (print_continue != 0) printer_ready = 1;
}

void LineMode::LinePrintChannel::prepare_paper(std::string_view queue) {
  if (between_sheets != 0) lines_.say("WAIT FOR PRINTER TO STOP");
  if (queue.empty()) {
    lines_.say("Prepare PAPER for Printing");
  } else {
    LineText line;
    lines_.say(line.add("Print to ").add(queue));
  }
  for (;;) {
    const Reply reply = lines_.ask("Press Enter when ready (x gives up)");
    if (reply.kind == Reply::Kind::Empty) {
      print_continue = 1;
      return;
    }
    if (reply.leaves()) {
      print_continue = 0;
      return;
    }
    if (reply.kind == Reply::Kind::Help) lines_.show_help(help_topic::PreparePaper);
    else lines_.refuse(reply, "Press Enter to print, or type x to give up.");
  }
}

void LineMode::LinePrintChannel::document_unavailable(std::uint16_t index) {
  lines_.notice(document_unavailable_message(index), help_topic::ProfileChoices);
}

void LineMode::LinePrintChannel::layout_refused(const SheetLayoutCheck& layout) {
  std::array<char, 2 * JobReport::kWidth> why{};
  LineText line;
  lines_.say(line.add(kLayoutRefused).add(' ').add(layout_refusal_reason(layout, why)));
}

void LineMode::LinePrintChannel::job_ended(const JobReport& report, PrintDestination) {
  LineText line;
  line.add(report.first());
  if (!report.second().empty()) line.add(' ').add(report.second());
  lines_.say(line);
}

}  // namespace temperix
