#include "cli/record_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/export_format.h"
#include "hand_in_fixtures.h"

namespace temperix {
namespace {

using testing::pupil_record;
using testing::saved_record;

std::vector<AssessmentRecord> some_records() {
  return {pupil_record(1), pupil_record(2), pupil_record(3),
          saved_record("Ren\x82", "O'Neill-Lee", "7", "F", {5, 5, 10, 10, 10, 10, 10, 10}),
          saved_record("Abcdefghijkl", "Van Dyke", "99", "M", {10, 0, 0, 20, 20, 0, 0, 20})};
}

// Export then import gives the same records, both ways, as a save of the
// same fields from the start writes them.
TEST(RecordImport, WhatExportWroteComesBackTheSame) {
  const std::vector<AssessmentRecord> records = some_records();
  for (const std::string& text : {export_csv(records), export_json(records), "\xEF\xBB\xBF" + export_csv(records),
                                  export_csv({}), export_json({})}) {
    const ImportedRecords back = import_records(text);
    EXPECT_EQ(back.error, "") << text;
    if (text.size() > 200) {
      EXPECT_EQ(back.records, records) << text;
    } else {
      EXPECT_TRUE(back.records.empty()) << text;
    }
  }
}

// An age is taken as the number export writes: 07 is stored as 7.
TEST(RecordImport, AnAgeIsANumber) {
  const std::vector<AssessmentRecord> one{pupil_record(1)};
  std::string csv = export_csv(one);
  csv.replace(csv.find(",15,"), 4, ",015,");
  EXPECT_EQ(import_records(csv).error, "line 2: age '015' is not 1 or 2 digits");
  csv.replace(csv.find(",015,"), 5, ",07,");
  const ImportedRecords got = import_records(csv);
  ASSERT_EQ(got.records.size(), 1u);
  EXPECT_EQ(field_text(got.records[0].age), "7");
}

// Any row the record format cannot hold refuses the whole text, by the
// line it stands on.
TEST(RecordImport, ARowThatCannotBeHeldRefusesAllWithItsLine) {
  const std::string csv = export_csv(some_records());
  const std::string json = export_json(some_records());
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "the file is empty"},
      {"slot,name\r\n", "line 1: the header row does not name the 16 columns export writes"},
      {replaced(csv, "raw_type", "kind"), "line 1: the header row names a column export never writes, 'kind'"},
      {replaced(csv, "Pc,Pupil,14", "Pc,Pupil,1x4"), "line 3: age '1x4' is not 1 or 2 digits"},
      {replaced(csv, "Pc,Pupil", "P3,Pupil"), "line 3: first_name 'P3' is not 1 to 12 letters"},
      {replaced(csv, "Pc,Pupil", "\"Pc\r\nx\",Pupil"), "line 3: first_name 'Pc\\x0d\\x0ax' is not 1 to 12 letters"},
      {replaced(csv, "Van Dyke,99,M", "Van Dyke,99,m"), "line 6: sex 'm' is not M or F"},
      {replaced(csv, "Van Dyke,99,M,ENTJ", "Van Dyke,99,M,ENTP"), "line 6: the type is not the raw type with each X settled"},
      {replaced(csv, "ENTJ,ENTJ,NT", "ENTJ,ENTJ,NF"), "line 6: temperament 'NF' is not the temperament of ENTJ"},
      {replaced(csv, ",10,0,0,20,20,0,0,20", ",10,0,0,20,20,0,0,21"), "line 6: the answer counts do not make the raw type"},
      {replaced(csv, ",10,0,0,20,20,0,0,20", ",10,0,0,20,20,0,0"), "line 6: the row has 15 fields, not 16"},
      {replaced(csv, "Pc,Pupil", "P\"c,Pupil"), "line 3: a quote inside a field that is not quoted"},
      {replaced(csv, "Pc,Pupil", "\"Pc\"x,Pupil"), "line 3: a quoted field goes on after its closing quote"},
      {replaced(json, "\"Pc\"", "\"P\\u0007\""), "line 3: first_name 'P\\x07' is not 1 to 12 letters"},
      {replaced(json, "\"age\": 99", "\"age\": 99.5"), "line 6: the value of 'age' is neither a string nor a whole number"},
      {replaced(json, "\"sex\": \"M\"", "\"sex\": true"), "line 2: the value of 'sex' is neither a string nor a whole number"},
      {replaced(json, "\"age\": 99", "\"years\": 99"), "line 6: the key 'years' is none that export writes"},
      {replaced(json, ", \"J\": 20}", "}"), "line 6: the object has no 'J'"},
      {json + "[]", "line 8: the text goes on after the array"},
      {replaced(json, "\"Abcdefghijkl\"", "\"Abcdefghijklm\""), "line 6: first_name 'Abcdefghijklm' is not 1 to 12 letters"},
  };
  for (const auto& c : cases) {
    const ImportedRecords got = import_records(c.text);
    EXPECT_EQ(got.error, c.error) << c.text;
    EXPECT_TRUE(got.records.empty()) << c.text;
  }
}

}  // namespace
}  // namespace temperix
