#include <gtest/gtest.h>

#include <vector>

#include "cli/export_format.h"
#include "cli_fixtures.h"

namespace temperix {
namespace {

using testing::Person;
using testing::stored;

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  const struct {
    std::string_view text;
    std::string_view field;
  } cases[] = {
      {"O'Neill", "O'Neill"},
      {"van Dyke", "van Dyke"},
      {"", ""},
      {"M\xc3\xbcller, Jr", "\"M\xc3\xbcller, Jr\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const auto& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

TEST(JsonString, EscapesQuotesBackslashesAndControlBytes) {
  const struct {
    std::string_view text;
    std::string_view literal;
  } cases[] = {
      {"Ann", "\"Ann\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string_view("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"\n\r\t", "\"\\u000a\\u000d\\u0009\""},
      {"Jos\xc3\xa9 \xe2\x98\xba\x7f", "\"Jos\xc3\xa9 \xe2\x98\xba\x7f\""},  // UTF-8 and DEL as they are
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.literal) << c.text;
}

// Records as a damaged or foreign file may hold them: code page 437 letters
// and control codes, a name without its end mark, an age that is no number,
// an X left in the resolved type, counts no answer sheet gives.
std::vector<AssessmentRecord> odd_records() {
  AssessmentRecord accented = stored({"Jos\x82", "O'Neill", "07", "F", "XNTP", "ENTP", {5, 5, 0, 20, 12, 8, 10, 6}});
  AssessmentRecord unended = stored({"", "Smith,\"Jr\"", "XX", "M", "IXTJ", "IXTJ", {255, 0, 1, 2, 3, 4, 5, 6}});
  for (std::size_t i = 0; i < 13; ++i) unended.first_name[i] = static_cast<std::uint8_t>("Bartholomewsy"[i]);
  AssessmentRecord controls = stored({"A\x01" "b\x7f", "\x9a", "42", "M", "ISFP", "ISFP", {1, 9, 12, 8, 6, 14, 15, 5}});
  return {accented, unended, controls};
}

TEST(Export, CsvOfOddRecords) {
  EXPECT_EQ(export_csv(odd_records()),
            "slot,first_name,last_name,age,sex,type,raw_type,temperament,E,I,S,N,T,F,P,J\r\n"
            "1,Jos\xc3\xa9,O'Neill,7,F,ENTP,XNTP,NT,5,5,0,20,12,8,10,6\r\n"
            "2,Bartholomewsy,\"Smith,\"\"Jr\"\"\",XX,M,IXTJ,IXTJ,,255,0,1,2,3,4,5,6\r\n"
            "3,A\xe2\x98\xba" "b\xe2\x8c\x82,\xc3\x9c,42,M,ISFP,ISFP,SP,1,9,12,8,6,14,15,5\r\n");
}

TEST(Export, JsonOfOddRecords) {
  EXPECT_EQ(export_json(odd_records()),
            "[\n"
            "  {\"slot\": 1, \"first_name\": \"Jos\xc3\xa9\", \"last_name\": \"O'Neill\", \"age\": 7, \"sex\": \"F\", "
            "\"type\": \"ENTP\", \"raw_type\": \"XNTP\", \"temperament\": \"NT\", "
            "\"E\": 5, \"I\": 5, \"S\": 0, \"N\": 20, \"T\": 12, \"F\": 8, \"P\": 10, \"J\": 6},\n"
            "  {\"slot\": 2, \"first_name\": \"Bartholomewsy\", \"last_name\": \"Smith,\\\"Jr\\\"\", \"age\": \"XX\", "
            "\"sex\": \"M\", \"type\": \"IXTJ\", \"raw_type\": \"IXTJ\", \"temperament\": \"\", "
            "\"E\": 255, \"I\": 0, \"S\": 1, \"N\": 2, \"T\": 3, \"F\": 4, \"P\": 5, \"J\": 6},\n"
            "  {\"slot\": 3, \"first_name\": \"A\xe2\x98\xba" "b\xe2\x8c\x82\", \"last_name\": \"\xc3\x9c\", \"age\": 42, "
            "\"sex\": \"M\", \"type\": \"ISFP\", \"raw_type\": \"ISFP\", \"temperament\": \"SP\", "
            "\"E\": 1, \"I\": 9, \"S\": 12, \"N\": 8, \"T\": 6, \"F\": 14, \"P\": 15, \"J\": 5}\n"
            "]\n");
}

// Every letter the form takes, as the code page byte a record stores, comes
// out as that letter in UTF-8, in either format.
TEST(Export, EveryLetterOfANameAsItsUtf8) {
  const struct {
    std::string_view stored;
    std::string_view exported;
  } cases[] = {
      {"Siobh\xa0n", "Siobhán"},
      {"M\x81ller-L\x81hr", "Müller-Lühr"},
      {"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b", "Çüéâäàåçêëèï"},
      {"\x8c\x8d\x8e\x8f\x90\x91\x92\x93\x94\x95\x96\x97", "îìÄÅÉæÆôöòûù"},
      {"\x98\x99\x9a\xa0\xa1\xa2\xa3\xa4\xa5\xe1", "ÿÖÜáíóúñÑß"},
  };
  for (const auto& c : cases) {
    const std::vector<AssessmentRecord> records{stored({c.stored, c.stored, "30", "F", "INFP", "INFP", {}})};
    const std::string cells = std::string(c.exported) + "," + std::string(c.exported) + ",30,F,";
    EXPECT_NE(export_csv(records).find("\r\n1," + cells), std::string::npos) << c.exported;
    const std::string json_cells = "\"first_name\": \"" + std::string(c.exported) + "\", \"last_name\": \"" +
                                   std::string(c.exported) + "\"";
    EXPECT_NE(export_json(records).find(json_cells), std::string::npos) << c.exported;
  }
}

TEST(Export, NoRecordsIsAHeaderOrAnEmptyArray) {
  EXPECT_EQ(export_csv({}), "slot,first_name,last_name,age,sex,type,raw_type,temperament,E,I,S,N,T,F,P,J\r\n");
  EXPECT_EQ(export_json({}), "[]\n");
}

}  // namespace
}  // namespace temperix
