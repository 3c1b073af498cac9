#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "model/personal_fields.h"

namespace temperix {
namespace {

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A whole text is judged as the form judges it key by key.
TEST(PersonalFields, WholeTextsAsTheFormTakesThemKeyByKey) {
  const struct {
    PersonalField field;
    std::string_view text;
    FieldFault fault;
    std::string_view stored;
    int refused_at = 0;
  } cases[] = {
      {PersonalField::FirstName, "Anna", FieldFault::None, "Anna"},
      {PersonalField::LastName, "O'Neill-Smith", FieldFault::TooLong, "O'Neill-Smit"},
      {PersonalField::LastName, "van Dyke", FieldFault::None, "van Dyke"},
      {PersonalField::LastName, "ABCDEFGHIJKL", FieldFault::None, "ABCDEFGHIJKL"},
      {PersonalField::FirstName, "", FieldFault::Empty, ""},
      {PersonalField::FirstName, "Ann3", FieldFault::Refused, "Ann", 3},
      {PersonalField::FirstName, "-Ann", FieldFault::Refused, "", 0},
      {PersonalField::FirstName, "Jo--Ann", FieldFault::Refused, "Jo-", 3},
      {PersonalField::FirstName, "Jo-", FieldFault::Unfinished, "Jo-"},
      {PersonalField::Age, "34", FieldFault::None, "34"},
      {PersonalField::Age, "0", FieldFault::None, "0"},
      {PersonalField::Age, "100", FieldFault::TooLong, "10"},
      {PersonalField::Age, "3a", FieldFault::Refused, "3", 1},
      {PersonalField::Sex, "f", FieldFault::None, "F"},
      {PersonalField::Sex, "M", FieldFault::None, "M"},
      {PersonalField::Sex, "x", FieldFault::Refused, "", 0},
      {PersonalField::Sex, "mf", FieldFault::TooLong, "M"},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 12> stored{};
    const FieldCheck check = check_field(c.field, bytes(c.text), stored);
    EXPECT_EQ(check.fault, c.fault) << c.text;
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + check.length), c.stored) << c.text;
    if (c.fault == FieldFault::Refused) {
      EXPECT_EQ(check.refused_at, c.refused_at) << c.text;
    }
  }
}

}  // namespace
}  // namespace temperix
