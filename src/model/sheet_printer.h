#pragma once
#include <cstdint>

#include "model/assessment_record.h"
#include "model/print_channel.h"
#include "model/printer_setup.h"
#include "model/profile_document.h"
#include "model/sheet_footer.h"
#include "model/sheet_header.h"
#include "model/sheet_layout.h"
#include "platform/clock.h"

namespace temperix {

// Prints the profile of the record's document index on sheets of the
// set-up's layout: top margin, the person's header on the first sheet, the
// pages from page 1 to the print end as indented lines, each page ended by
// an empty line, bottom margin and footer. Sheets are made of line ends only. The paper prompts suit where
// the sheets go, and the channel is told where they went.
class SheetPrinter {
 public:
  // The clock dates each sheet's footer.
  SheetPrinter(ProfileDocument& document, const PrinterSetup& setup, const AssessmentRecord& record, Clock& clock)
      : document_(document), setup_(setup), record_(record), clock_(clock) {}

  // Returns when the document is printed or the person gave up.
  void print_document(PrintChannel& channel);

 private:
  // Each returns whether the job goes on.
  bool print_job();
  bool print_pages();
  bool end_page();
  bool break_sheet();
  bool finish_document();
  bool new_line();
  // A line end, and a new sheet once this one's body is full.
  bool end_line();
  bool indent_line(bool indented);
  // The indent of the document line at print_position_, if it has one.
  bool indent_document_line();
  bool start_sheet();
  bool finish_sheet();
  bool print_header();
  bool send_line(std::span<const std::uint8_t> text);
  [[nodiscard]] bool going_on() const { return channel_->print_continue != 0; }
  // The document byte at print_position_; a print end past the last page.
  [[nodiscard]] std::uint8_t document_byte() const;
  void start_page(std::uint16_t page);
  [[nodiscard]] JobTitle job_title() const;
  // The profile's own letters: ESTJ, or SJ for a temperament.
  [[nodiscard]] std::string_view document_letters() const;

  ProfileDocument& document_;
  const PrinterSetup& setup_;
  const AssessmentRecord& record_;
  Clock& clock_;
  PrintChannel* channel_ = nullptr;  // of the job in hand
  SheetHeader header_;
  SheetFooter footer_;

  std::uint16_t print_position_ = 0;
  std::uint16_t page_line_ = 0;
  std::uint16_t sheet_line_ = 1;
  // The paper line in hand has its indent or text: a page's last line
  // without its line end still ends with the page.
  bool line_started_ = false;
  int sheets_ = 0;  // finished in the job in hand
  // A printer device's paper is put in by hand; a queue's or a file's is not.
  bool fed_by_hand_ = true;
};

}  // namespace temperix
