#pragma once
#include <cstdint>
#include <span>

#include "console/console.h"

namespace temperix {

enum class FormResult : std::uint8_t { Abandoned = 0, Accepted = 1, Redo = 2 };

// The four fields of the current record that the form fills, each written
// in place and ended by CR.
struct PersonalData {
  std::span<std::uint8_t, 13> first_name;
  std::span<std::uint8_t, 13> last_name;
  std::span<std::uint8_t, 3> age;
  std::span<std::uint8_t, 2> sex;
};

// Takes first name, last name, age and sex, one field after the other, and
// confirms them.
class PersonalDataForm {
 public:
  explicit PersonalDataForm(Console& console) : console_(console) {}

  FormResult enter_personal_data(PersonalData data);

  struct Field;  // one row of the form's field table

 private:
  FormResult take_field(const Field& field, std::span<std::uint8_t> store);
  FormResult confirm();
  void draw_prompt(const Field& field);
  void draw_summary_table();
  void show_field_legend(const Field& field, int length);

  Console& console_;
};

}  // namespace temperix
