#include "model/sheet_footer.h"

#include <cstdio>

#include "codepage/cp437_letters.h"

namespace temperix {
namespace {

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool has_letter(std::string_view text) {
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

// A record may be damaged: only a name's letters and the joiners between
// them reach the paper.
bool name_character(std::uint8_t b) { return cp437_is_letter(b) || b == ' ' || b == '-' || b == '\''; }

}  // namespace

void SheetFooter::build(const AssessmentRecord& record, std::string_view letters, CalendarDate date,
                        std::uint16_t sheets) {
  name_size_ = 0;
  // A profile chosen without a person has blank fields and no shown type.
  if (has_letter(field_text(record.shown_type))) {
    for (char c : field_text(record.last_name)) {
      const auto b = static_cast<std::uint8_t>(c);
      if (!name_character(b) || name_size_ == name_.size()) continue;
      if (b == ' ' && name_size_ == 0) continue;
      name_[name_size_++] = cp437_capital(b);
    }
    while (name_size_ > 0 && name_[name_size_ - 1] == ' ') --name_size_;
  }
  std::snprintf(what_.data(), what_.size(), "%.*s%s", static_cast<int>(letters.size()), letters.data(),
                name_size_ == 0 ? " profile" : "");
  set_date_and_sheets(date, sheets);
}

void SheetFooter::build_titled(std::string_view title, CalendarDate date, std::uint16_t sheets) {
  name_size_ = 0;
  std::snprintf(what_.data(), what_.size(), "%.*s", static_cast<int>(title.size()), title.data());
  set_date_and_sheets(date, sheets);
}

void SheetFooter::set_date_and_sheets(CalendarDate date, std::uint16_t sheets) {
  const unsigned month = date.month >= 1 && date.month <= 12 ? date.month : 1u;
  std::snprintf(date_.data(), date_.size(), "%u %s %04u", date.day % 100u, kMonths[month - 1], date.year % 10000u);
  sheets_ = sheets;
}

std::span<const std::uint8_t> SheetFooter::line(std::uint16_t sheet) {
  std::array<char, kNotice + 1> tail{};
  const int tail_size =
      std::snprintf(tail.data(), tail.size(), "  %s  sheet %u of %u  %s", what_.data(), sheet, sheets_, date_.data());
  std::size_t n = 0;
  for (; n < kLead; ++n) line_[n] = ' ';
  if (name_size_ > 0) {
    // The name gives way, so that the rest always stands.
    const std::size_t room = kNotice > static_cast<std::size_t>(tail_size) ? kNotice - static_cast<std::size_t>(tail_size) : 0;
    for (std::size_t i = 0; i < name_size_ && i < room; ++i) line_[n++] = name_[i];
  }
  // Without a name the notice starts with what is printed, not the two spaces.
  for (const char* c = tail.data() + (name_size_ == 0 ? 2 : 0); *c != '\0' && n < line_.size(); ++c)
    line_[n++] = static_cast<std::uint8_t>(*c);
  return std::span<const std::uint8_t>(line_).first(n);
}

}  // namespace temperix
