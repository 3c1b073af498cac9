#pragma once
#include <cstdint>

#include "model/class_report.h"
#include "model/print_channel.h"
#include "model/printer_setup.h"
#include "platform/printer.h"

namespace temperix {

// Where the sheets of a report go, byte by byte. Each call that returns
// false ends the job there.
class SheetOutput {
 public:
  virtual ~SheetOutput() = default;
  virtual bool send(std::uint8_t byte) = 0;
  // A sheet is complete.
  virtual void sheet_done() {}
  // Between two sheets, as the paper is changed.
  virtual bool next_sheet() { return true; }
};

// The lines of a sheet's body that the set-up leaves, heading included.
std::size_t sheet_body_lines(const PrinterSetup& setup);

// Lays the report on sheets of the printed-document layout that the set-up
// gives: the top margin, the heading and the report's lines as the body,
// filled up with empty lines, the bottom margin, the footer and two empty
// lines. Each line of text starts with the left margin; empty lines carry no
// spaces. Gives the sheets finished; all of them when the job went through.
std::size_t print_report_sheets(ClassReport& report, const PrinterSetup& setup, SheetOutput& out);

// The class report through a front end's print dialogs, as a profile is
// printed: the paper prompts where the paper is fed by hand, the stop key,
// a layout not worth printing refused, and where the sheets went.
void print_class_report(PrintChannel& channel, const PrinterSetup& setup, ClassReport& report);

// How the printer service names a report's job, for a PDF file's name.
inline constexpr JobTitle kClassReportTitle{"CLASS", "ALL"};

}  // namespace temperix
