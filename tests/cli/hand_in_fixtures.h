#pragma once
// Results as a save writes them and the hand-in files that carry them,
// written straight into a box, apart from the code that hands them in.
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>

#include "model/assessment_record.h"
#include "model/hand_in_format.h"
#include "model/scoring.h"
#include "support/scratch_directory.h"

namespace temperix::testing {

// A record that passes every check: the raw type follows the counts, each
// X settled to the pair's first letter.
inline AssessmentRecord saved_record(std::string_view first, std::string_view last, std::string_view age,
                                     std::string_view sex, const std::array<std::uint8_t, 8>& scores) {
  AssessmentRecord r = AssessmentRecord::start_values();
  set_field_text(r.first_name, first);
  set_field_text(r.last_name, last);
  set_field_text(r.age, age);
  set_field_text(r.sex, sex);
  r.scores = scores;
  const TypeCode raw = form_type_letters(scores);
  TypeCode resolved = raw;
  for (std::size_t k = 0; k < 4; ++k)
    if (resolved[k] == 'X') resolved[k] = static_cast<std::uint8_t>(kPreferencePairs[k].first);
  const std::string_view raw_text(reinterpret_cast<const char*>(raw.data()), 4);
  const std::string_view type_text(reinterpret_cast<const char*>(resolved.data()), 4);
  set_field_text(r.raw_type, raw_text);
  set_field_text(r.shown_type, type_text);
  set_field_text(r.resolved_type, type_text);
  r.document_index = find_type_index(resolved);
  return r;
}

// Pupil n's result: a name of its own and counts that vary with n.
inline AssessmentRecord pupil_record(int n) {
  std::string name = "P";
  for (int rest = n; rest > 0 || name.size() == 1; rest /= 26) name += static_cast<char>('a' + rest % 26);
  const auto e = static_cast<std::uint8_t>(n % 11);
  const auto s = static_cast<std::uint8_t>((n * 7) % 21);
  return saved_record(name, "Pupil", n % 2 == 0 ? "14" : "15", n % 2 == 0 ? "F" : "M",
                      {e, static_cast<std::uint8_t>(10 - e), s, static_cast<std::uint8_t>(20 - s), 12, 8,
                       static_cast<std::uint8_t>(n % 3 == 0 ? 10 : 6), static_cast<std::uint8_t>(n % 3 == 0 ? 10 : 14)});
}

// The login the running user hands in under.
inline std::string own_login() {
  const passwd* me = ::getpwuid(::getuid());
  return login_field(me != nullptr ? me->pw_name : "", ::getuid()).data();
}

inline std::string hand_in_file(const AssessmentRecord& record, std::time_t taken, const std::string& login = own_login()) {
  HandIn h;
  h.record = record;
  h.taken = taken;
  login.copy(h.login.data(), h.login.size() - 1);
  const HandInText text = hand_in_text(h);
  return {text.bytes.data(), text.size};
}

// "hand-in." and eight letters made from n, as a box's file is named.
inline std::string hand_in_name(int n) {
  std::string letters = std::to_string(n);
  letters.insert(0, 8 - letters.size(), 'A');
  return "hand-in." + letters;
}

inline void put_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace temperix::testing
