#pragma once
#include <cstdint>

#include "model/assessment_record.h"
#include "model/print_channel.h"
#include "model/printer_setup.h"
#include "model/profile_document.h"
#include "model/sheet_header.h"

namespace temperix {

// Prints the profile of the record's document index on sheets of the
// set-up's layout: top margin, the person's header on the first sheet, the
// pages from page 1 to the print end as indented lines, bottom margin and
// footer. Sheets are made of line ends only. The paper prompts suit where
// the sheets go, and the channel is told where they went.
class SheetPrinter {
 public:
  SheetPrinter(ProfileDocument& document, const PrinterSetup& setup, const AssessmentRecord& record)
      : document_(document), setup_(setup), record_(record) {}

  // Returns when the document is printed or the person gave up.
  void print_document(PrintChannel& channel);

 private:
  // Each returns whether the job goes on.
  bool print_job();
  bool print_pages();
  bool break_sheet();
  bool finish_document();
  bool new_line();
  bool indent_line(std::uint8_t first_byte);
  bool start_sheet();
  bool finish_sheet();
  bool print_header();
  bool send_line(std::span<const std::uint8_t> text);
  [[nodiscard]] bool going_on() const { return channel_->print_continue != 0; }
  // The document byte at print_position_; a print end past the last page.
  [[nodiscard]] std::uint8_t document_byte() const;
  void start_page(std::uint16_t page);
  [[nodiscard]] JobTitle job_title() const;

  ProfileDocument& document_;
  const PrinterSetup& setup_;
  const AssessmentRecord& record_;
  PrintChannel* channel_ = nullptr;  // of the job in hand
  SheetHeader header_;

  std::uint16_t print_position_ = 0;
  std::uint16_t page_line_ = 0;
  std::uint16_t sheet_line_ = 1;
  std::uint16_t saved_page_line_ = 0;
  int sheets_ = 0;  // finished in the job in hand
  // A printer device's paper is put in by hand; a queue's or a file's is not.
  bool fed_by_hand_ = true;
};

}  // namespace temperix
