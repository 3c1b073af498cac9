#include "printing/printing.h"

#include "data/help_topics.h"
#include "model/document_format.h"
#include "model/document_names.h"
#include "printing/report_job.h"
#include "printing/report_sheets.h"

namespace temperix {
namespace {

constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kFirstPrinted = 0x14;
constexpr std::uint8_t kLastPrinted = 0x7E;
constexpr std::uint16_t kFirstContentPage = 1;

// A page mark inside a page only appears where a page end is missing; like
// the other marks it is not text.
constexpr bool printable(std::uint8_t b) { return b >= kFirstPrinted && b <= kLastPrinted && b != mark::PageMark; }

bool has_letter(std::string_view text) {
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

}  // namespace

void Printing::print_document() {
  sheet_line_ = 1;
  sheets_ = 0;
  control_.printer_ready = 1;
  control_.print_continue = 1;
  control_.bytes_out = 0;
  const std::uint16_t index = record_.document_index;
  if (document_.load_document(index) != DocumentStatus::Loaded) {
    control_.clear_areas();
    console_.keys.beep();
    // The profile choices' topic, as the failure is the choice's.
    console_.box.show_notice(document_unavailable_message(index), help_topic::ProfileChoices);
    return;
  }
  header_.build(record_);
  Printer& printer = control_.printer();
  const std::uint16_t number = control_.printer_number();
  const PrintTarget target = printer.begin_job(number, job_title());
  fed_by_hand_ = target.destination == PrintDestination::Device;
  if (target.destination == PrintDestination::Device) control_.prepare_paper();
  if (target.destination == PrintDestination::Spooler) control_.prepare_paper(target.name);
  JobOutcome outcome = JobOutcome::GivenUp;
  if (target.destination != PrintDestination::None && going_on() && print_job()) {
    control_.end_job();
    if (going_on()) outcome = JobOutcome::Finished;
  } else {
    printer.abandon_job(number);
  }
  control_.clear_areas();
  tell_where_it_went(outcome);
}

// The report's bytes through the print control: its dialogs, and Esc.
class Printing::ReportOutput final : public SheetOutput {
 public:
  explicit ReportOutput(Printing& printing) : printing_(printing) {}
  bool send(std::uint8_t byte) override {
    Printing& p = printing_;
    if (!p.control_.send_char(byte)) return false;
    if (p.console_.platform.keyboard.key_waiting()) p.control_.poll_stop_key();
    return p.going_on();
  }
  void sheet_done() override {
    printing_.control_.printer().end_sheet(printing_.control_.printer_number());
    ++printing_.sheets_;
  }
  bool next_sheet() override { return printing_.change_paper(); }

 private:
  Printing& printing_;
};

void Printing::print_class_report(ClassReport& report) {
  sheets_ = 0;
  control_.printer_ready = 1;
  control_.print_continue = 1;
  control_.bytes_out = 0;
  Printer& printer = control_.printer();
  const std::uint16_t number = control_.printer_number();
  const PrintTarget target = printer.begin_job(number, kClassReportTitle);
  fed_by_hand_ = target.destination == PrintDestination::Device;
  if (target.destination == PrintDestination::Device) control_.prepare_paper();
  if (target.destination == PrintDestination::Spooler) control_.prepare_paper(target.name);
  JobOutcome outcome = JobOutcome::GivenUp;
  bool printed = false;
  if (target.destination != PrintDestination::None && going_on()) {
    control_.wait_printer_ready();
    if (going_on()) {
      control_.show_print_box(PrintPair::Printing);
      ReportOutput out(*this);
      const std::size_t sheets = print_report_sheets(report, setup_, out);
      printed = going_on() && sheets == report.sheet_count(sheet_body_lines(setup_));
    }
  }
  if (printed) {
    control_.end_job();
    if (going_on()) outcome = JobOutcome::Finished;
  } else {
    printer.abandon_job(number);
  }
  control_.clear_areas();
  tell_where_it_went(outcome);
}

void Printing::tell_where_it_went(JobOutcome outcome) {
  const PrintTarget target = control_.printer().target();
  if (target.destination == PrintDestination::None) console_.keys.beep();
  const JobReport report(target, outcome, sheets_, control_.bytes_out != 0);
  // Where the pages go is told by the paper prompt's topic.
  console_.box.show_notice_lines(report.first(), report.second(), help_topic::PreparePaper);
}

JobTitle Printing::job_title() const {
  const std::string_view shown = field_text(record_.shown_type);
  if (has_letter(shown)) return {field_text(record_.last_name), shown};
  // A type chosen without a person: the profile's own letters.
  const std::uint16_t index = record_.document_index;
  const std::string_view document = index <= document_index::LastDocument ? kDocumentNameTable[index] : "";
  const std::size_t letters = index >= document_index::FirstTemperament ? 2 : 4;
  return {field_text(record_.last_name), document.substr(0, document.size() < letters ? document.size() : letters)};
}

bool Printing::print_job() {
  control_.wait_printer_ready();
  if (!going_on()) return false;
  control_.show_print_box(PrintPair::Printing);
  if (!start_sheet() || !print_header()) return false;
  start_page(kFirstContentPage);
  if (!indent_line(document_byte())) return false;
  return print_pages();
}

std::uint8_t Printing::document_byte() const {
  const auto text = document_.text_at(print_position_);
  return text.empty() || text[0] == mark::DocumentEnd ? mark::PrintEnd : text[0];
}

void Printing::start_page(std::uint16_t page) {
  document_.set_current_page(page);
  document_.split_page_lines();
  print_position_ = document_.page_start();
  page_line_ = 0;
}

bool Printing::print_pages() {
  for (;;) {
    const std::uint8_t b = document_byte();
    if (b == mark::LineEnd) {
      if (!new_line()) return false;
      ++page_line_;
      print_position_ = document_.line_start(page_line_);
      if (sheet_line_ <= setup_.last_body_line()) {
        if (!indent_line(document_byte())) return false;
      } else if (!break_sheet()) {
        return false;
      }
    } else if (b == mark::PageEnd) {
      // The indent after the last line end went out already: the next
      // page's first line follows it on the same paper line.
      start_page(static_cast<std::uint16_t>(document_.current_page() + 1));
    } else if (b == mark::PrintEnd) {
      return finish_document();
    } else if (!printable(b)) {
      ++print_position_;
    } else {
      control_.send_char(b, print_position_);
      if (!going_on()) return false;
      if (console_.platform.keyboard.key_waiting()) {
        control_.poll_stop_key();
        if (!going_on()) return false;
      }
    }
  }
}

bool Printing::change_paper() {
  if (!setup_.sheet_pause() || !fed_by_hand_) return true;
  control_.clear_areas();
  control_.between_sheets = 1;
  control_.prepare_paper();
  control_.between_sheets = 0;
  if (!going_on()) return false;
  control_.clear_areas();
  control_.show_print_box(PrintPair::Printing);
  return true;
}

bool Printing::break_sheet() {
  saved_page_line_ = page_line_;
  if (!finish_sheet() || !change_paper()) return false;
  if (!start_sheet()) return false;
  page_line_ = saved_page_line_;
  print_position_ = document_.line_start(page_line_);
  return indent_line(document_byte());
}

bool Printing::finish_document() {
  while (sheet_line_ <= setup_.last_body_line()) {
    if (new_line()) continue;
    // Giving up while the sheet fills is asked once more.
    control_.printer_not_ready();
    if (!going_on()) return false;
  }
  return finish_sheet();
}

bool Printing::new_line() {
  ++sheet_line_;
  if (!control_.send_char(mark::LineEnd)) return false;
  return !setup_.line_feed() || control_.send_char(kLineFeed);
}

bool Printing::indent_line(std::uint8_t first_byte) {
  if (first_byte == mark::LineEnd) return true;
  for (std::uint8_t i = 0; i < setup_.left_margin(); ++i)
    if (!control_.send_char(kSpace)) return false;
  return true;
}

bool Printing::start_sheet() {
  sheet_line_ = 1;
  for (std::uint8_t i = 0; i < setup_.top_margin(); ++i)
    if (!new_line()) return false;
  return true;
}

bool Printing::finish_sheet() {
  for (std::uint8_t i = 0; i < setup_.bottom_margin(); ++i)
    if (!new_line()) return false;
  const auto footer = as_bytes(kSheetFooter);
  if (!indent_line(footer[0])) return false;
  for (std::uint8_t b : footer)
    if (!control_.send_char(b)) return false;
  for (int i = 0; i < 3; ++i)
    if (!new_line()) return false;
  control_.printer().end_sheet(control_.printer_number());
  ++sheets_;
  return true;
}

bool Printing::send_line(std::span<const std::uint8_t> text) {
  if (!indent_line(text[0])) return false;
  for (std::uint8_t b : text) {
    if (b == kFieldEnd) break;
    if (!control_.send_char(b)) return false;
  }
  return new_line();
}

bool Printing::print_header() {
  for (std::size_t k = 0; k < SheetHeader::kLines; ++k)
    if (!send_line(header_.line(k))) return false;
  return new_line();
}

}  // namespace temperix
