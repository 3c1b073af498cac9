#include "model/record_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace temperix {
namespace {

// What a save writes for Ann Lee, 34, F, INTX settled as INTJ.
AssessmentRecord saved() {
  AssessmentRecord r = AssessmentRecord::start_values();
  set_field_text(r.first_name, "Ann");
  set_field_text(r.last_name, "O'Neill-Lee");
  set_field_text(r.age, "34");
  set_field_text(r.sex, "F");
  set_field_text(r.raw_type, "INTX");
  set_field_text(r.shown_type, "INTJ");
  set_field_text(r.resolved_type, "INTJ");
  r.document_index = 1;
  r.scores = {2, 8, 3, 17, 15, 5, 8, 8};
  return r;
}

TEST(RecordCheck, ASavedRecordPassesAndEachFieldIsJudged) {
  EXPECT_EQ(check_record(saved()), RecordFault::None);
  const struct {
    const char* what;
    std::function<void(AssessmentRecord&)> change;
    RecordFault fault;
  } cases[] = {
      {"bytes after the end marks and the reserved bytes",
       [](AssessmentRecord& r) { r.first_name[10] = 0x07, r.reserved = {0, 1, 2, 3}; }, RecordFault::None},
      {"twelve letters", [](AssessmentRecord& r) { set_field_text(r.last_name, "Abcdefghijkl"); }, RecordFault::None},
      {"an accented letter", [](AssessmentRecord& r) { set_field_text(r.first_name, "Ren\x82"); }, RecordFault::None},
      {"a one-digit age", [](AssessmentRecord& r) { set_field_text(r.age, "7"); }, RecordFault::None},
      {"no end mark", [](AssessmentRecord& r) { r.first_name.fill('A'); }, RecordFault::FirstName},
      {"an empty name", [](AssessmentRecord& r) { set_field_text(r.first_name, ""); }, RecordFault::FirstName},
      {"a digit", [](AssessmentRecord& r) { set_field_text(r.last_name, "Lee2"); }, RecordFault::LastName},
      {"a joiner at the end", [](AssessmentRecord& r) { set_field_text(r.last_name, "Lee-"); }, RecordFault::LastName},
      {"two joiners", [](AssessmentRecord& r) { set_field_text(r.last_name, "Le--e"); }, RecordFault::LastName},
      {"a control code", [](AssessmentRecord& r) { set_field_text(r.last_name, "L\x1b" "e"); }, RecordFault::LastName},
      {"an empty age", [](AssessmentRecord& r) { set_field_text(r.age, ""); }, RecordFault::Age},
      {"a letter in the age", [](AssessmentRecord& r) { set_field_text(r.age, "3x"); }, RecordFault::Age},
      {"sex m", [](AssessmentRecord& r) { set_field_text(r.sex, "m"); }, RecordFault::Sex},
      {"a Q in the raw type", [](AssessmentRecord& r) { set_field_text(r.raw_type, "QNTX"); }, RecordFault::RawType},
      {"a letter of the wrong pair", [](AssessmentRecord& r) { set_field_text(r.raw_type, "NITX"); },
       RecordFault::RawType},
      {"an X left in the type", [](AssessmentRecord& r) { set_field_text(r.resolved_type, "INTX"); },
       RecordFault::ResolvedType},
      {"a type unlike its raw type", [](AssessmentRecord& r) { set_field_text(r.resolved_type, "ENTJ"); },
       RecordFault::ResolvedType},
      {"the type shown another", [](AssessmentRecord& r) { set_field_text(r.shown_type, "INTP"); },
       RecordFault::ShownType},
      {"anonymous", [](AssessmentRecord& r) { set_field_text(r.shown_type, "    "); }, RecordFault::ShownType},
      {"the profile of another type", [](AssessmentRecord& r) { r.document_index = 2; }, RecordFault::DocumentIndex},
      {"counts that make another raw type", [](AssessmentRecord& r) { r.scores[6] = 9; }, RecordFault::Scores},
      {"more E and I than questions", [](AssessmentRecord& r) { r.scores[0] = 4, r.scores[1] = 10; },
       RecordFault::Scores},
      {"more than ten skipped", [](AssessmentRecord& r) { r.scores[3] = 10; }, RecordFault::Scores},
  };
  for (const auto& c : cases) {
    AssessmentRecord r = saved();
    c.change(r);
    EXPECT_EQ(check_record(r), c.fault) << c.what;
    EXPECT_EQ(record_fault_text(check_record(r)).empty(), c.fault == RecordFault::None) << c.what;
  }
}

}  // namespace
}  // namespace temperix
