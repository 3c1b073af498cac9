#include "model/hand_in_format.h"

#include <gtest/gtest.h>

#include <string>

#include "model/record_check.h"

namespace temperix {
namespace {

AssessmentRecord saved() {
  AssessmentRecord r = AssessmentRecord::start_values();
  set_field_text(r.first_name, "Ann");
  set_field_text(r.last_name, "Lee");
  set_field_text(r.age, "34");
  set_field_text(r.sex, "F");
  set_field_text(r.raw_type, "ENFP");
  set_field_text(r.shown_type, "ENFP");
  set_field_text(r.resolved_type, "ENFP");
  r.document_index = 8;
  r.scores = {7, 3, 5, 15, 6, 14, 12, 8};
  return r;
}

// 2026-12-20 12:00:00 UTC.
constexpr std::time_t kTaken = 1'797'768'000;

std::string hex_of(const AssessmentRecord& r) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
  for (std::size_t i = 0; i < sizeof r; ++i) out += std::string{kHex[bytes[i] >> 4], kHex[bytes[i] & 15]};
  return out;
}

std::string text_of(const HandIn& h) {
  const HandInText t = hand_in_text(h);
  return {t.bytes.data(), t.size};
}

ReadHandIn read(const std::string& text) {
  return read_hand_in({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

HandIn example() {
  HandIn h;
  h.record = saved();
  h.taken = kTaken;
  h.login = login_field("pupil.one", 1001);
  return h;
}

TEST(HandInFormat, WrittenAsItsFourLinesAndReadBack) {
  const std::string text = text_of(example());
  EXPECT_EQ(text, "TEMPERIX HAND-IN 1\ntaken 2026-12-20T12:00:00Z\nlogin pupil.one\nrecord " + hex_of(saved()) + "\n");
  const ReadHandIn back = read(text);
  EXPECT_EQ(back.fault, "");
  EXPECT_EQ(back.hand_in.record, saved());
  EXPECT_EQ(back.hand_in.taken, kTaken);
  EXPECT_EQ(back.hand_in.login_name(), "pupil.one");
  EXPECT_LE(text.size(), kHandInMostBytes);
}

TEST(HandInFormat, ALoginThatCannotBeWrittenIsTheUserId) {
  EXPECT_EQ(std::string(login_field("", 61002).data()), "#61002");
  EXPECT_EQ(std::string(login_field("j\xc3\xb6rg", 7).data()), "#7");
  EXPECT_EQ(std::string(login_field("#5", 7).data()), "#7") << "no name passes for another id";
  EXPECT_EQ(std::string(login_field(std::string(33, 'a'), 8).data()), "#8");
  EXPECT_EQ(std::string(login_field("ad$", 8).data()), "ad$");
}

TEST(HandInFormat, EveryFieldIsCheckedAsItsFormAllows) {
  const std::string good = text_of(example());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  AssessmentRecord damaged = saved();
  set_field_text(damaged.age, "3x");
  const struct {
    const char* what;
    std::string text;
    std::string_view fault;
  } cases[] = {
      {"another magic line", replaced("HAND-IN 1", "HAND-IN 2"), "it does not begin as a hand-in file"},
      {"empty", "", "it does not begin as a hand-in file"},
      {"a 13th month", replaced("2026-12-20", "2026-13-20"), "its time taken is not a date and time"},
      {"the 31st of November", replaced("2026-12-20", "2026-11-31"), "its time taken is not a date and time"},
      {"no Z", replaced("00Z", "00+"), "its time taken is not a date and time"},
      {"a space in the login", replaced("pupil.one", "pupil one"), "its login name is not one"},
      {"an empty login", replaced("pupil.one", ""), "its login name is not one"},
      {"a # without digits", replaced("pupil.one", "#"), "its login name is not one"},
      {"a short record", replaced(hex_of(saved()), hex_of(saved()).substr(2)), "its record is not 120 hex digits"},
      {"upper-case hex", replaced(hex_of(saved()), "4E" + hex_of(saved()).substr(2)),
       "its record is not 120 hex digits"},
      {"no last LF", good.substr(0, good.size() - 1), "its record is not 120 hex digits"},
      {"a CR-LF line", replaced("\nlogin", "\r\nlogin"), "its time taken is not a date and time"},
      {"a fifth line", good + "more\n", "it goes on after its record"},
      {"too long", good + std::string(kHandInMostBytes, 'x'), "it is larger than a hand-in file"},
      {"a damaged record", replaced(hex_of(saved()), hex_of(damaged)), record_fault_text(RecordFault::Age)},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.text).fault, c.fault) << c.what;
}

}  // namespace
}  // namespace temperix
