#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/assessment_record.h"
#include "platform/clock.h"

namespace temperix {

// The line at the foot of every sheet after the indent: nine spaces and a
// notice of at most 47 characters saying whose sheet it is, which of how
// many, and when it was printed, so that a loose sheet can be put back:
// "SMITH  ESTJ  sheet 2 of 6  21 Dec 2026". A profile printed without a
// person says so by its letters alone: "ESTJ profile  sheet 2 of 6 ...". A
// long name is cut to fit; the rest always stands. A sheet of something
// else says what it is: "Class report  sheet 1 of 2 ...".
class SheetFooter {
 public:
  static constexpr std::size_t kLead = 9;
  static constexpr std::size_t kNotice = 47;

  // `letters` are the profile's own (ESTJ, or SJ for a temperament).
  void build(const AssessmentRecord& record, std::string_view letters, CalendarDate date, std::uint16_t sheets);
  // `title` of at most 15 characters.
  void build_titled(std::string_view title, CalendarDate date, std::uint16_t sheets);
  // The footer of sheet `sheet`, from 1.
  [[nodiscard]] std::span<const std::uint8_t> line(std::uint16_t sheet);

 private:
  void set_date_and_sheets(CalendarDate date, std::uint16_t sheets);

  std::array<std::uint8_t, 12> name_{};  // in capitals; none without a person
  std::size_t name_size_ = 0;
  std::array<char, 16> what_{};  // the letters with " profile" where there is no name, or a title
  std::array<char, 12> date_{};
  std::uint16_t sheets_ = 0;
  std::array<std::uint8_t, kLead + kNotice> line_{};
};

}  // namespace temperix
