#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string_view>

#include "model/assessment_record.h"
#include "model/type_counts.h"
#include "platform/clock.h"

namespace temperix {

// The class report: a document made in memory from the stored records, for
// printing as sheets of the printed-document layout. Every sheet begins with
// a heading of the report's date and the sheet's number; the body is the
// number of records, the summary's tables and a class list in record order.
class ClassReport {
 public:
  static constexpr std::size_t kMostRecords = 250;
  // What a line of text holds at most: the 80 columns less the usual margin.
  static constexpr std::size_t kWidth = SummaryTables::kWidth;
  // The heading and the blank line under it.
  static constexpr std::size_t kHeadingLines = 2;

  void clear() {
    count_ = 0;
    summary_ = {};
  }
  // Records past kMostRecords are left out.
  void add(const AssessmentRecord& record);
  void set_records(std::span<const AssessmentRecord> records);
  // When it is printed, in local time.
  void set_date(std::time_t when) { date_ = when; }
  // The same, as the sheets' footers date it.
  [[nodiscard]] CalendarDate calendar_date() const;

  [[nodiscard]] std::size_t record_count() const { return count_; }
  // The body's lines, without the sheets' headings.
  [[nodiscard]] std::size_t line_count() const;
  // Line k of the body, valid until the next call; code page 437 text.
  std::string_view line(std::size_t k);
  // How many sheets the body fills when each holds `body_lines` lines,
  // its heading included.
  [[nodiscard]] std::size_t sheet_count(std::size_t body_lines) const;
  // The heading of sheet `sheet` (from 1) of `sheets`.
  std::string_view heading(std::size_t sheet, std::size_t sheets);

 private:
  // The parts of the body, in order, and where each starts.
  [[nodiscard]] std::size_t note_lines() const;
  std::string_view put(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::string_view class_row(std::size_t k);

  std::array<AssessmentRecord, kMostRecords> records_{};
  std::size_t count_ = 0;
  std::time_t date_ = 0;
  TypeSummary summary_{};
  std::array<char, 160> text_{};
};

}  // namespace temperix
