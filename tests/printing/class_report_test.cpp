// The class report on sheets of the printed-document layout: on the
// scripted printer with the full screen's dialogs, and into LPT1.TXT by the
// real printer service without a screen.
#include <gtest/gtest.h>

#include <fstream>

#include "class_report_fixture.h"
#include "model/record_fixtures.h"
#include "platform/printer/printer_service.h"
#include "model/report_job.h"
#include "support/scratch_directory.h"

namespace temperix {
namespace {

using testing::kIndent;
using testing::sheet;
using testing::small_class;
using testing::small_class_body;

struct ReportJob : testing::PrintJob {
  ClassReport report;
  explicit ReportJob(Printer* printer = nullptr) : testing::PrintJob(printer) { report.set_date(testing::kReportDate); }
  void print_report() {
    testing::run_script([&] {
      printing.print_class_report(report);
      returned = true;
    });
  }
};

// Every line of a sheet: the heading, the counts and tables, the note of
// an even pair and the class list in record order.
TEST(ClassReport, ASmallClassOnOneSheet) {
  ReportJob job;
  job.report.set_records(small_class());
  job.answer(testing::kEnterKey);  // the paper prompt of a printer fed by hand
  job.close_report();
  job.print_report();
  EXPECT_TRUE(job.returned);
  EXPECT_EQ(job.p.printed_text(), sheet(job.setup, small_class_body(), testing::report_footer(1, 1)));
  EXPECT_EQ(job.p.sheets_ended(), 1);
  EXPECT_EQ(job.p.job_last_name(), "CLASS");
}

// A class of sixty fills two sheets, each under its own heading, and the
// list runs on from one to the other; Esc while it prints offers to stop.
TEST(ClassReport, ALongClassRunsOnToMoreSheetsAndEscStopsIt) {
  std::vector<AssessmentRecord> records;
  for (int n = 1; n <= 60; ++n) records.push_back(testing::numbered_record(n));
  ReportJob job;
  job.setup.bytes[0] = 0;  // continuous paper
  job.report.set_records(records);
  job.answer(testing::kEnterKey);
  job.close_report();
  job.print_report();
  const std::string text = job.p.printed_text();
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 2u * 66u);
  EXPECT_EQ(lines[4], testing::report_heading(1, 2));
  EXPECT_EQ(lines[66 + 4], testing::report_heading(2, 2));
  // 2 + 18 + 2 + 3 body lines before the list, under the two of the heading.
  EXPECT_EQ(lines[4 + 2 + 25], kIndent + "    1  Rb Person                  F     42  INTJ");
  EXPECT_EQ(lines[66 + 4 + 2].substr(0, 12), kIndent + "   29") << "the list goes on where the first sheet ended";
  EXPECT_EQ(lines[63], kIndent + std::string(9, ' ') + testing::report_footer(1, 2));
  EXPECT_EQ(job.p.sheets_ended(), 2);

  ReportJob stopped;
  stopped.report.set_records(records);
  stopped.answer(testing::kEnterKey);
  stopped.p.key_after_printed(100, testing::kEscKey);
  stopped.answer(Key{'b', scan::B});
  stopped.print_report();
  EXPECT_LT(stopped.p.printed().size(), 200u);
  EXPECT_EQ(stopped.p.jobs_abandoned(), 1);
  EXPECT_EQ(stopped.report_line(0), "Printing given up: part of the job went to");
}

// Without a screen the same sheets go where the service sends them: here the
// text file the person made, appended to.
TEST(ClassReport, IntoTheTextFileWithoutAScreen) {
  testing::ScratchDirectory dir;
  dir.write("LPT1.TXT", {'o', 'l', 'd', '\n'});
  PrinterPlaces places{"/nonexistent/usb-lp", "/nonexistent/lp", false, "", dir.path().c_str()};
  places.home = dir.path().c_str();
  PrinterService service(places);
  PrinterSetup setup;
  ClassReport report;
  report.set_records(small_class());
  report.set_date(testing::kReportDate);
  const ReportPrinted printed = print_class_report(service, setup, report);
  EXPECT_TRUE(printed.finished);
  EXPECT_EQ(printed.sheets, 1u);
  EXPECT_EQ(printed.target.destination, PrintDestination::TextFile);
  EXPECT_EQ(std::string(printed.target.name), "~/LPT1.TXT");
  EXPECT_EQ(testing::file_text(dir / "LPT1.TXT"), "old\n" + sheet(setup, small_class_body(), testing::report_footer(1, 1)));
}

}  // namespace
}  // namespace temperix
