#include "questionnaire/personal_data_form.h"

#include "console/box_drawing.h"
#include "console/choice_places.h"
#include "data/help_topics.h"
#include "model/assessment_record.h"
#include "model/personal_fields.h"

#include <string_view>

namespace temperix {

struct PersonalDataForm::Field {
  std::string_view prompt;
  int box_left;
  int box_right;
  std::uint8_t echo_column;
  PersonalField kind;
  std::uint16_t help_topic;
  std::uint16_t empty_legend;
  std::uint16_t partial_legend;
  int summary_column;  // the names are centred on it
  bool centred;

  [[nodiscard]] int shown_at(int length) const { return centred ? summary_column - (length + 1) / 2 : summary_column; }
  [[nodiscard]] int maximum() const { return field_maximum(kind); }
};

namespace {

using Field = PersonalDataForm::Field;

constexpr int kPromptColumn = 16;

// The prompts end with the Enter picture in reverse video.
constexpr Field kFirstName{"Enter your \x04" "FIRST NAME\x04...then press \x02\x13\xc4\xd9\x02\r",
                           27, 42, 29, PersonalField::FirstName, help_topic::FirstName, legend::NameEmpty,
                           legend::NamePartial, 15, true};
constexpr Field kLastName{"Enter your \x04LAST NAME\x04...then press \x02\x13\xc4\xd9\x02\r",
                          27, 42, 29, PersonalField::LastName, help_topic::LastName, legend::NameEmpty,
                          legend::NamePartial, 35, true};
constexpr Field kAge{"   Enter your \x04" "AGE\x04...then press \x02\x13\xc4\xd9\x02\r",
                     32, 37, 34, PersonalField::Age, help_topic::AgeField, legend::AgeEmpty, legend::AgePartial,
                     49, false};
// The sex field has no partly-filled state.
constexpr Field kSex{"Enter your \x04SEX (M/F)\x04...then press \x02\x13\xc4\xd9\x02\r",
                     33, 37, 35, PersonalField::Sex, help_topic::SexField, legend::SexEmpty, legend::SexEmpty, 59,
                     false};

struct BoxSpan {
  int left;
  int right;
};

constexpr std::string_view kSummaryHeading = "   First Name          Last Name         Age       Sex\r";
constexpr BoxSpan kSummaryBoxes[] = {{7, 22}, {27, 42}, {47, 52}, {57, 61}};

// The character a key stores in the field after `previous` (0 in an empty
// field), or 0 when the field refuses it. The sex field goes by the key, so
// that the M key is M whatever the case or layout.
std::uint8_t accepted_character(const Field& field, Key key, std::uint8_t previous) {
  std::uint8_t typed = key.code;
  if (field.kind == PersonalField::Sex && key.code != 0)
    typed = key.scan == scan::M ? std::uint8_t{'M'} : key.scan == scan::F ? std::uint8_t{'F'} : std::uint8_t{0};
  return field_character(field.kind, typed, previous);
}

}  // namespace

void PersonalDataForm::draw_prompt(const Field& field) {
  Screen& screen = console_.platform.screen;
  screen.blank({4, 2, 7, 66}, attr::Normal);
  console_.text.set_text_column(kPromptColumn);
  console_.text.put_text(4, field.prompt);
  draw_box(screen, {5, field.box_left, 7, field.box_right}, kDoubleAcross, attr::Bright, true);
}

void PersonalDataForm::draw_summary_table() {
  Screen& screen = console_.platform.screen;
  console_.text.set_text_column(7);
  console_.text.put_text(11, kSummaryHeading);
  for (const auto [left, right] : kSummaryBoxes) draw_box(screen, {12, left, 14, right}, kSingleLines, attr::Normal);
}

void PersonalDataForm::show_field_legend(const Field& field, int length) {
  if (length == 0) {
    console_.text.clear_legend_area();
    console_.legend.show_context(field.empty_legend);
  } else if (length == field.maximum()) {
    console_.text.clear_legend_area();
    console_.legend.show_context(legend::FieldFull);
  } else {
    console_.legend.show_context(field.partial_legend);
  }
}

FormResult PersonalDataForm::take_field(const Field& field, std::span<std::uint8_t> store) {
  console_.text.clear_legend_area();
  draw_prompt(field);
  if (&field == &kFirstName) draw_summary_table();
  console_.help_topic = field.help_topic;
  console_.legend.show_context(field.empty_legend);
  int length = 0;
  Screen& screen = console_.platform.screen;

  for (;;) {
    // After the last character typed, where the marker runs.
    console_.focus.at(6, field.echo_column + length);
    console_.keys.set_style(input_marker_indicator(static_cast<std::uint8_t>(field.echo_column + length)));
    const Key key = console_.keys.wait_key();
    if (console_.legend.flashing()) console_.legend.restore();
    const int before = length;
    // The character before the next one; 0 in an empty field.
    const std::uint8_t previous = length == 0 ? std::uint8_t{0} : store[static_cast<std::size_t>(length) - 1];

    if (key.scan == scan::Enter) {
      if (!field_complete(field.kind, store.first(static_cast<std::size_t>(length)))) {
        console_.keys.wrong_key();
        continue;
      }
      const int column = field.shown_at(length);
      for (int i = 0; i < length; ++i) screen.put(13, column + i, store[static_cast<std::size_t>(i)], attr::Normal);
      return FormResult::Accepted;
    }
    if (key.scan == scan::Esc) return FormResult::Abandoned;
    if (is_help_key(key)) {
      console_.help_topic = field.help_topic;
      console_.open_help();
      continue;
    }
    if (key.scan == scan::Backspace || key.scan == scan::Left || key.scan == scan::Del) {
      if (length == 0) {
        console_.keys.wrong_key();
        continue;
      }
      screen.put(6, field.echo_column + length, ' ', attr::Bright);
      --length;
      store[static_cast<std::size_t>(length)] = kFieldEnd;
    } else if (const std::uint8_t ch = accepted_character(field, key, previous); ch != 0 && length < field.maximum()) {
      store[static_cast<std::size_t>(length)] = ch;
      store[static_cast<std::size_t>(length) + 1] = kFieldEnd;
      screen.put(6, field.echo_column + length, ch, attr::Bright);
      ++length;
    } else {
      console_.keys.wrong_key();
      continue;
    }
    if (length != before) show_field_legend(field, length);
  }
}

FormResult PersonalDataForm::confirm() {
  console_.platform.screen.blank({4, 2, 7, 66}, attr::Normal);
  console_.text.set_text_column(kPromptColumn);
  constexpr std::string_view kCorrect = "        Is this correct? \x04(Y/N)\x04\r";
  console_.text.put_text(6, kCorrect);
  // The sex field's Del entry must not stay beside the question.
  console_.text.clear_legend_area();
  console_.legend.show_context(legend::PersonalDataConfirm);
  // The Y and the N answer when clicked, for as long as the question stands.
  const HitMap::Layer question(console_.places, HitMap::LegendUse::All);
  offer_yes_no(console_.places, 6, kPromptColumn, as_bytes(kCorrect));
  // On the Y of "(Y/N)", 26 characters in.
  console_.focus.at(6, kPromptColumn + 26);
  for (;;) {
    console_.help_topic = help_topic::ConfirmDetails;
    // No idle animation here: a style with no frames.
    console_.keys.set_style(IndicatorStyle{1, 0, 0, 0, 0, 0, {}});
    const Key key = console_.keys.wait_key();
    if (console_.legend.flashing()) console_.legend.restore();
    if (key.scan == scan::Y && key.code != 0) return FormResult::Accepted;
    if (key.scan == scan::N && key.code != 0) return FormResult::Redo;
    if (key.scan == scan::Esc) return FormResult::Abandoned;
    if (is_help_key(key)) {
      console_.open_help();
      continue;
    }
    console_.keys.wrong_key();
  }
}

FormResult PersonalDataForm::enter_personal_data(PersonalData data) {
  FormResult result = FormResult::Abandoned;
  for (;;) {
    if (take_field(kFirstName, data.first_name) != FormResult::Accepted ||
        take_field(kLastName, data.last_name) != FormResult::Accepted ||
        take_field(kAge, data.age) != FormResult::Accepted || take_field(kSex, data.sex) != FormResult::Accepted) {
      break;
    }
    result = confirm();
    if (result != FormResult::Redo) break;
  }
  if (result == FormResult::Accepted) console_.text.set_person_line(data.first_name, data.last_name);
  console_.text.clear_work_area();
  console_.text.clear_legend_area();
  return result;
}

}  // namespace temperix
