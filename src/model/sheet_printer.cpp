#include "model/sheet_printer.h"

#include "model/document_format.h"
#include "model/document_names.h"

namespace temperix {
namespace {

constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint16_t kFirstContentPage = 1;

bool has_letter(std::string_view text) {
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

}  // namespace

void SheetPrinter::print_document(PrintChannel& channel) {
  channel_ = &channel;
  PrintChannel& control = channel;
  sheet_line_ = 1;
  sheets_ = 0;
  control.printer_ready = 1;
  control.print_continue = 1;
  control.bytes_out = 0;
  const std::uint16_t index = record_.document_index;
  if (document_.load_document(index) != DocumentStatus::Loaded) {
    control.clear_areas();
    control.document_unavailable(index);
    return;
  }
  header_.build(record_);
  // Nothing is sent and no job begun for a set-up not worth printing.
  const SheetLayoutCheck layout = check_sheet_layout(setup_, document_.text_at(0), document_.page_starts());
  if (layout.fault != SheetLayoutCheck::Fault::None) {
    control.clear_areas();
    control.layout_refused(layout);
    return;
  }
  // Each footer says how many sheets there are, known before the first.
  footer_.build(record_, document_letters(), clock_.date(), static_cast<std::uint16_t>(layout.sheets));
  Printer& printer = control.printer();
  const std::uint16_t number = control.printer_number();
  const PrintTarget target = printer.begin_job(number, job_title());
  fed_by_hand_ = target.destination == PrintDestination::Device;
  if (target.destination == PrintDestination::Device) control.prepare_paper();
  if (target.destination == PrintDestination::Spooler) control.prepare_paper(target.name);
  JobOutcome outcome = JobOutcome::GivenUp;
  if (target.destination != PrintDestination::None && going_on() && print_job()) {
    control.end_job();
    if (going_on()) outcome = JobOutcome::Finished;
  } else {
    printer.abandon_job(number);
  }
  control.clear_areas();
  const PrintTarget ended = control.printer().target();
  control.job_ended(JobReport(ended, outcome, sheets_, control.bytes_out != 0), ended.destination);
}

std::string_view SheetPrinter::document_letters() const {
  const std::uint16_t index = record_.document_index;
  const std::string_view document = index <= document_index::LastDocument ? kDocumentNameTable[index] : "";
  const std::size_t letters = index >= document_index::FirstTemperament ? 2 : 4;
  return document.substr(0, document.size() < letters ? document.size() : letters);
}

JobTitle SheetPrinter::job_title() const {
  const std::string_view shown = field_text(record_.shown_type);
  if (has_letter(shown)) return {field_text(record_.last_name), shown};
  // A type chosen without a person: the profile's own letters.
  return {field_text(record_.last_name), document_letters()};
}

bool SheetPrinter::print_job() {
  channel_->wait_printer_ready();
  if (!going_on()) return false;
  channel_->show_printing();
  if (!start_sheet() || !print_header()) return false;
  start_page(kFirstContentPage);
  if (!indent_document_line()) return false;
  return print_pages();
}

std::uint8_t SheetPrinter::document_byte() const {
  const auto text = document_.text_at(print_position_);
  return text.empty() || text[0] == mark::DocumentEnd ? mark::PrintEnd : text[0];
}

void SheetPrinter::start_page(std::uint16_t page) {
  document_.set_current_page(page);
  document_.split_page_lines();
  print_position_ = document_.page_start();
  page_line_ = 0;
}

bool SheetPrinter::print_pages() {
  for (;;) {
    const std::uint8_t b = document_byte();
    if (b == mark::LineEnd) {
      ++page_line_;
      print_position_ = document_.line_start(page_line_);
      if (!end_line() || !indent_document_line()) return false;
    } else if (b == mark::PageEnd) {
      if (!end_page()) return false;
    } else if (b == mark::PrintEnd) {
      return finish_document();
    } else if (!is_printed(b)) {
      ++print_position_;
    } else {
      line_started_ = true;
      channel_->send_char(b, print_position_);
      if (!going_on()) return false;
      channel_->poll_stop();
      if (!going_on()) return false;
    }
  }
}

// A page ends with an empty line, so that the next one's title stands apart
// from its last paragraph; at the head of a sheet the margin parts them.
bool SheetPrinter::end_page() {
  if (line_started_ && !end_line()) return false;
  if (sheet_line_ != setup_.top_margin() + 1 && !end_line()) return false;
  start_page(static_cast<std::uint16_t>(document_.current_page() + 1));
  return indent_document_line();
}

bool SheetPrinter::end_line() {
  if (!new_line()) return false;
  return sheet_line_ <= setup_.last_body_line() || break_sheet();
}

bool SheetPrinter::break_sheet() {
  if (!finish_sheet()) return false;
  if (setup_.sheet_pause() && fed_by_hand_) {
    channel_->clear_areas();
    channel_->between_sheets = 1;
    channel_->prepare_paper();
    channel_->between_sheets = 0;
    if (!going_on()) return false;
    channel_->clear_areas();
    channel_->show_printing();
  }
  return start_sheet();
}

bool SheetPrinter::finish_document() {
  while (sheet_line_ <= setup_.last_body_line()) {
    if (new_line()) continue;
    // Giving up while the sheet fills is asked once more.
    channel_->printer_not_ready();
    if (!going_on()) return false;
  }
  return finish_sheet();
}

bool SheetPrinter::new_line() {
  ++sheet_line_;
  line_started_ = false;
  if (!channel_->send_char(mark::LineEnd)) return false;
  return !setup_.line_feed() || channel_->send_char(kLineFeed);
}

bool SheetPrinter::indent_document_line() {
  return indent_line(line_is_indented(document_.text_at(print_position_)));
}

bool SheetPrinter::indent_line(bool indented) {
  if (!indented) return true;
  line_started_ = true;
  for (std::uint8_t i = 0; i < setup_.left_margin(); ++i)
    if (!channel_->send_char(kSpace)) return false;
  return true;
}

bool SheetPrinter::start_sheet() {
  sheet_line_ = 1;
  for (std::uint8_t i = 0; i < setup_.top_margin(); ++i)
    if (!new_line()) return false;
  return true;
}

bool SheetPrinter::finish_sheet() {
  for (std::uint8_t i = 0; i < setup_.bottom_margin(); ++i)
    if (!new_line()) return false;
  if (!indent_line(true)) return false;
  for (std::uint8_t b : footer_.line(static_cast<std::uint16_t>(sheets_ + 1)))
    if (!channel_->send_char(b)) return false;
  for (int i = 0; i < 3; ++i)
    if (!new_line()) return false;
  channel_->printer().end_sheet(channel_->printer_number());
  ++sheets_;
  return true;
}

bool SheetPrinter::send_line(std::span<const std::uint8_t> text) {
  if (!indent_line(text[0] != mark::LineEnd)) return false;
  for (std::uint8_t b : text) {
    if (b == kFieldEnd) break;
    if (!channel_->send_char(b)) return false;
  }
  return new_line();
}

bool SheetPrinter::print_header() {
  for (std::size_t k = 0; k < SheetHeader::kLines; ++k)
    if (!send_line(header_.line(k))) return false;
  return new_line();
}

}  // namespace temperix
