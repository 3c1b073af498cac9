#pragma once
#include <cstdint>

#include "console/console.h"
#include "model/assessment_record.h"
#include "model/profile_document.h"
#include "printing/class_report.h"
#include "printing/job_report.h"
#include "printing/print_control.h"
#include "printing/printer_setup.h"
#include "printing/sheet_header.h"
#include "profiles/profile_choices.h"

namespace temperix {

// Prints the profile of the current record's document index on sheets of
// the set-up's layout: top margin, the person's header on the first sheet,
// the pages from page 1 to the print end as indented lines, bottom margin and
// footer. Sheets are made of line ends only. The paper prompts suit where
// the sheets go, and a message says where they went.
class Printing final : public ProfilePrinter {
 public:
  Printing(Console& console, ProfileDocument& document, const PrinterSetup& setup, const AssessmentRecord& record)
      : console_(console), document_(document), setup_(setup), record_(record), control_(console, setup) {}

  // Returns when the document is printed or the user gave up, with the work
  // area and the legend cleared.
  void print_document() override;
  // The class report, on sheets of the same layout, with the same prompts,
  // stop key and closing message; the report's own lines under a heading
  // on every sheet.
  void print_class_report(ClassReport& report);

  [[nodiscard]] PrintControl& control() { return control_; }

 private:
  // Each returns whether the job goes on.
  bool print_job();
  bool print_pages();
  class ReportOutput;
  bool break_sheet();
  // Between two sheets: the paper prompt where the paper is fed by hand.
  bool change_paper();
  bool finish_document();
  bool new_line();
  bool indent_line(std::uint8_t first_byte);
  bool start_sheet();
  bool finish_sheet();
  bool print_header();
  bool send_line(std::span<const std::uint8_t> text);
  [[nodiscard]] bool going_on() const { return control_.print_continue != 0; }
  // The document byte at print_position_; a print end past the last page.
  [[nodiscard]] std::uint8_t document_byte() const;
  void start_page(std::uint16_t page);
  [[nodiscard]] JobTitle job_title() const;
  void tell_where_it_went(JobOutcome outcome);

  Console& console_;
  ProfileDocument& document_;
  const PrinterSetup& setup_;
  const AssessmentRecord& record_;
  PrintControl control_;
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
