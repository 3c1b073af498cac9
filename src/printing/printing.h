#pragma once
#include <cstdint>

#include "console/console.h"
#include "model/assessment_record.h"
#include "model/class_report.h"
#include "model/printer_setup.h"
#include "model/profile_document.h"
#include "model/report_sheets.h"
#include "model/sheet_printer.h"
#include "printing/print_control.h"
#include "profiles/profile_choices.h"

namespace temperix {

// Prints the profile of the current record's document index on the full
// screen: the sheets as the model lays them out, with this screen's dialogs
// around the job.
class Printing final : public ProfilePrinter {
 public:
  Printing(Console& console, ProfileDocument& document, const PrinterSetup& setup, const AssessmentRecord& record)
      : setup_(setup), control_(console, setup), sheets_(document, setup, record, console.platform.clock) {}

  // Returns when the document is printed or the user gave up, with the work
  // area and the legend cleared.
  void print_document() override { sheets_.print_document(control_); }
  // The class report, on sheets of the same layout, with the same prompts,
  // stop key and closing message.
  void print_class_report(ClassReport& report) { temperix::print_class_report(control_, setup_, report); }

  [[nodiscard]] PrintControl& control() { return control_; }

 private:
  const PrinterSetup& setup_;
  PrintControl control_;
  SheetPrinter sheets_;
};

}  // namespace temperix
