#pragma once
#include <cstdint>
#include <span>

namespace temperix {

// The four fields the person data form fills, in the order it takes them.
enum class PersonalField : std::uint8_t { FirstName, LastName, Age, Sex };

// What each field holds, whatever takes it: names of letters, with an
// apostrophe, a hyphen or a space between two letters; one or two digits of
// age; M or F.
[[nodiscard]] constexpr int field_maximum(PersonalField field) {
  switch (field) {
    case PersonalField::FirstName:
    case PersonalField::LastName: return 12;
    case PersonalField::Age: return 2;
    case PersonalField::Sex: return 1;
  }
  return 0;
}

[[nodiscard]] constexpr bool is_name_field(PersonalField field) {
  return field == PersonalField::FirstName || field == PersonalField::LastName;
}

// The character the field stores when `typed` follows `previous` (0 in an
// empty field), or 0 when it refuses it. The sex field stores M or F for
// either case of the letter.
[[nodiscard]] std::uint8_t field_character(PersonalField field, std::uint8_t typed, std::uint8_t previous);

// Whether what has been typed may be entered: something, and a name that
// does not end between words.
[[nodiscard]] bool field_complete(PersonalField field, std::span<const std::uint8_t> text);

// Why a whole text typed at once does not fit the field.
enum class FieldFault : std::uint8_t { None, Empty, TooLong, Refused, Unfinished };

// Checks `text` as if typed into the field key by key, and writes what the
// field would store into `stored` (room for the maximum); `length` gets its
// length. `refused_at` is the position of a refused character.
struct FieldCheck {
  FieldFault fault = FieldFault::None;
  int length = 0;
  int refused_at = 0;
};
[[nodiscard]] FieldCheck check_field(PersonalField field, std::span<const std::uint8_t> text,
                                     std::span<std::uint8_t> stored);

}  // namespace temperix
