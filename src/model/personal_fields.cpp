#include "model/personal_fields.h"

#include "codepage/cp437_letters.h"

namespace temperix {
namespace {

// Every letter the code page holds, so that Siobhán and Müller keep theirs.
constexpr bool is_letter(std::uint8_t ch) { return cp437_is_letter(ch); }

// Names as people write them: O'Neill, Smith-Jones, van Dyke. A joiner stands
// only between letters, so never first, last or beside another.
constexpr bool is_name_joiner(std::uint8_t ch) { return ch == '\'' || ch == '-' || ch == ' '; }

}  // namespace

std::uint8_t field_character(PersonalField field, std::uint8_t typed, std::uint8_t previous) {
  switch (field) {
    case PersonalField::FirstName:
    case PersonalField::LastName:
      if (is_letter(typed)) return typed;
      return is_name_joiner(typed) && is_letter(previous) ? typed : 0;
    case PersonalField::Age:
      return typed >= '0' && typed <= '9' ? typed : 0;
    case PersonalField::Sex:
      if (typed == 'M' || typed == 'm') return 'M';
      if (typed == 'F' || typed == 'f') return 'F';
      return 0;
  }
  return 0;
}

bool field_complete(PersonalField field, std::span<const std::uint8_t> text) {
  if (text.empty()) return false;
  return !is_name_field(field) || !is_name_joiner(text.back());
}

FieldCheck check_field(PersonalField field, std::span<const std::uint8_t> text, std::span<std::uint8_t> stored) {
  FieldCheck check;
  const int maximum = field_maximum(field);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (check.length == maximum) {
      check.fault = FieldFault::TooLong;
      return check;
    }
    const std::uint8_t previous = check.length == 0 ? std::uint8_t{0} : stored[static_cast<std::size_t>(check.length - 1)];
    const std::uint8_t ch = field_character(field, text[i], previous);
    if (ch == 0) {
      check.fault = FieldFault::Refused;
      check.refused_at = static_cast<int>(i);
      return check;
    }
    stored[static_cast<std::size_t>(check.length++)] = ch;
  }
  if (check.length == 0) check.fault = FieldFault::Empty;
  else if (!field_complete(field, stored.first(static_cast<std::size_t>(check.length)))) check.fault = FieldFault::Unfinished;
  return check;
}

}  // namespace temperix
