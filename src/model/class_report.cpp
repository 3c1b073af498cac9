#include "model/class_report.h"

#include <cstdarg>
#include <cstdio>

namespace temperix {
namespace {

constexpr std::size_t kHeadLines = 2;     // the count and a blank line
constexpr std::size_t kListHeadLines = 3;  // a blank line, the title and the column heads

// A record's text as the printer may take it: no control codes.
void append_field(std::array<char, 32>& out, std::size_t& n, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (n + 1 < out.size()) out[n++] = byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  out[n] = '\0';
}

}  // namespace

void ClassReport::add(const AssessmentRecord& record) {
  if (count_ == kMostRecords) return;
  records_[count_++] = record;
  // Counted one at a time, as the records menu adds them.
  const TypeSummary one = summarise(std::span<const AssessmentRecord>(&record, 1));
  summary_.records += one.records;
  summary_.even_pairs += one.even_pairs;
  for (std::size_t i = 0; i < one.by_type.size(); ++i) summary_.by_type[i] += one.by_type[i];
  for (std::size_t i = 0; i < one.by_temperament.size(); ++i) summary_.by_temperament[i] += one.by_temperament[i];
  for (std::size_t i = 0; i < one.by_letter.size(); ++i) summary_.by_letter[i] += one.by_letter[i];
}

void ClassReport::set_records(std::span<const AssessmentRecord> records) {
  count_ = 0;
  for (const AssessmentRecord& r : records.first(records.size() < kMostRecords ? records.size() : kMostRecords))
    records_[count_++] = r;
  summary_ = summarise(std::span<const AssessmentRecord>(records_.data(), count_));
}

std::size_t ClassReport::note_lines() const {
  const std::size_t even = summary_.even_pairs != 0 ? 2 : 0;
  const std::size_t untyped = summary_.by_type[0] != 0 ? 3 : 0;
  return even + untyped;
}

std::size_t ClassReport::line_count() const {
  return kHeadLines + SummaryTables::kLines + note_lines() + kListHeadLines + count_;
}

std::size_t ClassReport::sheet_count(std::size_t body_lines) const {
  const std::size_t per_sheet = body_lines > kHeadingLines ? body_lines - kHeadingLines : 1;
  const std::size_t lines = line_count();
  return lines == 0 ? 1 : (lines + per_sheet - 1) / per_sheet;
}

std::string_view ClassReport::put(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text_.data(), text_.size(), format, args);
  va_end(args);
  const std::size_t size = n < 0 ? 0 : static_cast<std::size_t>(n);
  return {text_.data(), size < text_.size() ? size : text_.size() - 1};
}

CalendarDate ClassReport::calendar_date() const {
  std::tm local{};
  ::localtime_r(&date_, &local);
  return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::uint8_t>(local.tm_mday)};
}

std::string_view ClassReport::heading(std::size_t sheet, std::size_t sheets) {
  std::tm local{};
  ::localtime_r(&date_, &local);
  std::array<char, 48> date{};
  std::strftime(date.data(), date.size(), "%e %B %Y at %H:%M", &local);
  const char* day = date[0] == ' ' ? date.data() + 1 : date.data();
  std::array<char, 64> title{};
  std::snprintf(title.data(), title.size(), "Class report of %s", day);
  std::array<char, 32> number{};
  std::snprintf(number.data(), number.size(), "Sheet %zu of %zu", sheet, sheets);
  // The sheet's number at the right edge of the text.
  const int left = static_cast<int>(kWidth) - static_cast<int>(std::string_view(number.data()).size());
  return put("%-*.*s%s", left, left, title.data(), number.data());
}

std::string_view ClassReport::class_row(std::size_t k) {
  const AssessmentRecord& r = records_[k];
  std::array<char, 32> name{};
  std::size_t n = 0;
  append_field(name, n, field_text(r.first_name));
  append_field(name, n, " ");
  append_field(name, n, field_text(r.last_name));
  std::array<char, 32> sex{};
  std::size_t s = 0;
  append_field(sex, s, field_text(r.sex));
  std::array<char, 32> age{};
  std::size_t a = 0;
  append_field(age, a, field_text(r.age));
  std::array<char, 32> type{};
  std::size_t t = 0;
  append_field(type, t, field_text(r.resolved_type));
  return put("%5zu  %-25.25s  %-3.3s  %3.3s  %.4s", k + 1, name.data(), sex.data(), age.data(), type.data());
}

std::string_view ClassReport::line(std::size_t k) {
  if (k == 0) return put("%zu %s", count_, count_ == 1 ? "record" : "records");
  if (k == 1) return {};
  k -= kHeadLines;
  if (k < SummaryTables::kLines) {
    SummaryTables tables(summary_);
    const std::string_view table_line = tables.line(k);
    return put("%.*s", static_cast<int>(table_line.size()), table_line.data());
  }
  k -= SummaryTables::kLines;
  if (summary_.even_pairs != 0) {
    if (k == 0) return {};
    if (k == 1)
      return put("%d %s had an even pair, settled by answering time.", summary_.even_pairs,
                 summary_.even_pairs == 1 ? "record" : "records");
    k -= 2;
  }
  if (const int untyped = summary_.by_type[0]; untyped != 0) {
    if (k == 0) return {};
    if (k == 1)
      return put("%d %s no valid type and %s left out of the tables;", untyped,
                 untyped == 1 ? "record has" : "records have", untyped == 1 ? "is" : "are");
    if (k == 2) return put("shares are of all records.");
    k -= 3;
  }
  if (k == 0) return {};
  if (k == 1) return put("Class list");
  if (k == 2) return put("%5s  %-25s  %-3s  %3s  %s", "", "Name", "Sex", "Age", "Type");
  k -= kListHeadLines;
  return k < count_ ? class_row(k) : std::string_view{};
}

}  // namespace temperix
