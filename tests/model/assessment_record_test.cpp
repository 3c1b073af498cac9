#include "model/assessment_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace temperix {
namespace {

std::string bytes_of(const AssessmentRecord& r) {
  std::string s(sizeof r, '\0');
  std::memcpy(s.data(), &r, sizeof r);
  return s;
}

TEST(AssessmentRecord, StartValuesByteForByte) {
  EXPECT_EQ(bytes_of(AssessmentRecord::start_values()),
            std::string("XXXXXXXXXXXX\r"
                        "XXXXXXXXXXXX\r"
                        "XX\r"
                        "X\r"
                        "XXXX\rXXXX\rXXXX\r"
                        "\0\0"
                        "\0\0\0\0\0\0\0\0"
                        "XXXX",
                        60));
}

TEST(AssessmentRecord, DocumentIndexIsStoredLowByteFirst) {
  AssessmentRecord r = AssessmentRecord::start_values();
  r.document_index = 0x1234;
  EXPECT_EQ(bytes_of(r).substr(46, 2), "\x34\x12");
  EXPECT_EQ(r.document_index, 0x1234);
}

// The form writes the typed letters and the CR and leaves the rest of the
// field as it was.
TEST(AssessmentRecord, FieldTextEndsAtItsCrAndKeepsTheRest) {
  struct Case {
    std::string typed;
    std::string first_name_field;
  };
  for (const Case& c : {Case{"A", std::string("A\rXXXXXXXXXX\r")}, Case{"ABCDEFGHIJKL", "ABCDEFGHIJKL\r"},
                        Case{"ABCDEFGHIJKLMN", "ABCDEFGHIJKL\r"}}) {
    AssessmentRecord r = AssessmentRecord::start_values();
    set_field_text(r.first_name, c.typed);
    EXPECT_EQ(bytes_of(r).substr(0, 13), c.first_name_field) << c.typed;
    EXPECT_EQ(field_text(r.first_name), c.typed.substr(0, 12));
  }
  AssessmentRecord r = AssessmentRecord::start_values();
  set_field_text(r.age, "7");
  EXPECT_EQ(bytes_of(r).substr(26, 3), "7\r\r") << "a one-digit age keeps the third byte";
  r.last_name.fill('Q');
  EXPECT_EQ(field_text(r.last_name), std::string(13, 'Q')) << "a field without its CR reads to its end";
}

}  // namespace
}  // namespace temperix
