#pragma once
// A small class and the sheet its report should print, written out line by
// line apart from the code under test.
#include <ctime>
#include <string>
#include <vector>

#include "model/class_report.h"
#include "printing_fixture.h"

namespace temperix::testing {

// 2026-12-20 12:00 UTC.
inline constexpr std::time_t kReportDate = 1'797'768'000;

inline AssessmentRecord class_member(std::string_view first, std::string_view last, std::string_view age,
                                     std::string_view sex, std::string_view raw, std::string_view type) {
  AssessmentRecord r = AssessmentRecord::start_values();
  set_field_text(r.first_name, first);
  set_field_text(r.last_name, last);
  set_field_text(r.age, age);
  set_field_text(r.sex, sex);
  set_field_text(r.raw_type, raw);
  set_field_text(r.shown_type, type);
  set_field_text(r.resolved_type, type);
  return r;
}

inline std::vector<AssessmentRecord> small_class() {
  return {class_member("Ann", "O'Neill", "14", "F", "INTX", "INTJ"), class_member("Bob", "Smith-Jones", "15", "M", "INFJ", "INFJ"),
          class_member("Cy", "Lee", "7", "M", "ESTP", "ESTP")};
}

// The heading for the report's date in local time, at the text's width.
// The footer of a report's sheet, dated as the report is.
inline std::string report_footer(int sheet, int sheets) {
  std::tm local{};
  ::localtime_r(&kReportDate, &local);
  std::array<char, 16> date{};
  std::strftime(date.data(), date.size(), "%d %b %Y", &local);
  const std::string day = date[0] == '0' ? date.data() + 1 : date.data();
  return "Class report  sheet " + std::to_string(sheet) + " of " + std::to_string(sheets) + "  " + day;
}

inline std::string report_heading(int sheet, int sheets) {
  std::tm local{};
  ::localtime_r(&kReportDate, &local);
  std::array<char, 64> date{};
  std::strftime(date.data(), date.size(), "%d %B %Y at %H:%M", &local);
  std::string title = std::string("Class report of ") + (date[0] == '0' ? date.data() + 1 : date.data());
  const std::string number = "Sheet " + std::to_string(sheet) + " of " + std::to_string(sheets);
  title.resize(73 - number.size(), ' ');
  return kIndent + title + number;
}

// The one sheet of small_class()'s report, as the sheet() helper lays it out.
inline std::vector<std::string> small_class_body() {
  std::vector<std::string> lines{
      report_heading(1, 1),
      "",
      "3 records",
      "",
      "Types",
      "         TJ               FJ               FP               TP",
      "  IS   ISTJ   0   0.0%  ISFJ   0   0.0%  ISFP   0   0.0%  ISTP   0   0.0%",
      "  IN   INTJ   1  33.3%  INFJ   1  33.3%  INFP   0   0.0%  INTP   0   0.0%",
      "  ES   ESTJ   0   0.0%  ESFJ   0   0.0%  ESFP   0   0.0%  ESTP   1  33.3%",
      "  EN   ENTJ   0   0.0%  ENFJ   0   0.0%  ENFP   0   0.0%  ENTP   0   0.0%",
      "",
      "Temperaments",
      "  NT     1  33.3%",
      "  NF     1  33.3%",
      "  SJ     0   0.0%",
      "  SP     1  33.3%",
      "",
      "Letters",
      "  E      1  33.3%     I      2  66.7%",
      "  S      1  33.3%     N      2  66.7%",
      "  T      2  66.7%     F      1  33.3%",
      "  P      1  33.3%     J      2  66.7%",
      "",
      "1 record had an even pair, settled by answering time.",
      "",
      "Class list",
      "       Name                       Sex  Age  Type",
      "    1  Ann O'Neill                F     14  INTJ",
      "    2  Bob Smith-Jones            M     15  INFJ",
      "    3  Cy Lee                     M      7  ESTP",
  };
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty()) lines[i] = kIndent + lines[i];
  return lines;
}

}  // namespace temperix::testing
