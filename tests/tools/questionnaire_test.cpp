// The questionnaire's own rules on top of the document's: page count, the
// introduction and question screens, and the keying table against the
// scoring's column rule. Each rejection names the file and line to fix.
#include "datac/questionnaire_compiler.h"

#include <gtest/gtest.h>

#include <map>

#include "compile_helpers.h"
#include "datac/output_files.h"

namespace temperix::datatool {
namespace {

// The pair of each column of the scoring grid, written out apart from the tool.
constexpr const char* kColumnPairs[] = {"E/I", "S/N", "S/N", "T/F", "T/F", "J/P", "J/P"};

std::string keying_line(std::size_t q) {
  const std::string pair = kColumnPairs[(q - 1) % 7];
  return std::to_string(q) + "  " + pair + "  A=" + pair[0] + "  B=" + pair[2];
}

// One comment line, then questions 1 to 70 on lines 2 to 71; `changed`
// replaces or (with "") drops the line of a question.
std::string keying(const std::map<std::size_t, std::string>& changed = {}, std::size_t last = 70) {
  std::string out = "# q  pair  A  B\n";
  for (std::size_t q = 1; q <= last; ++q) {
    const auto it = changed.find(q);
    const std::string line = it == changed.end() ? keying_line(q) : it->second;
    if (!line.empty()) out += line + "\n";
  }
  return out;
}

std::string question_page(std::size_t q) {
  return "{i}Question " + std::to_string(q) + " of 70{i}\n\nWhich?\n\nA: this\nB: that\n";
}

// The introduction on lines 1 to 16, question q's @page on line 17 + 7 (q - 1).
std::string questionnaire(const std::map<std::size_t, std::string>& changed = {}, std::size_t pages = 71) {
  std::string out;
  for (std::size_t p = 0; p < pages; ++p) {
    const auto it = changed.find(p);
    std::string page = it != changed.end() ? it->second : p == 0 ? lines(15, "Intro") : question_page(p);
    if (!page.ends_with('\n')) page += '\n';
    out += "@page\n" + page;
  }
  return out;
}

struct QuestionnaireCase {
  const char* name;
  std::string document;
  std::string table;
  const char* expected;  // start of the only diagnostic; nullptr when accepted
};

std::string x(std::size_t n) { return std::string(n, 'x'); }

std::vector<QuestionnaireCase> cases() {
  const std::string title = "{i}Question 1 of 70{i}\n";
  const std::string answers = "A: this\nB: that\n";
  return {
      {"the fixture", questionnaire(), keying(), nullptr},

      // Pages: a lost or a doubled page shifts every question after it.
      {"70 pages", questionnaire({}, 70), keying(), "TEST.txt:493: 70 pages; the questionnaire needs 71"},
      {"72 pages", questionnaire({}, 72), keying(), "TEST.txt:507: 72 pages; the questionnaire needs 71"},

      // The introduction: 15 lines as the reader counts them, all on screen.
      {"introduction of 14 lines and the empty one", questionnaire({{0, lines(14, "Intro")}}), keying(), nullptr},
      {"introduction of 13 lines and the empty one", questionnaire({{0, lines(13, "Intro")}}), keying(),
       "TEST.txt:1: the introduction has 14 lines"},
      {"introduction text past line 15", questionnaire({{0, lines(15, "Intro") + "\nPress Enter"}}), keying(),
       "TEST.txt:18: the introduction shows only its first 15 lines"},
      {"introduction line at 65", questionnaire({{0, lines(14, "Intro") + x(65)}}), keying(), nullptr},
      {"introduction line at 66", questionnaire({{0, lines(14, "Intro") + x(66)}}), keying(),
       "TEST.txt:16: line is 66 columns wide; a document page shows 65"},

      // A question: 13 lines on rows 5 to 17, 51 columns from column 16.
      {"question of 12 lines and the empty one", questionnaire({{1, title + lines(9, "") + answers}}), keying(),
       nullptr},
      {"question of 13 lines and the empty one", questionnaire({{1, title + lines(10, "") + answers}}), keying(),
       "TEST.txt:30: question 1 has 14 lines"},
      {"question line at 51", questionnaire({{1, title + "{i}" + x(51) + "{i}\n" + answers}}), keying(), nullptr},
      {"question line at 52", questionnaire({{1, title + x(52) + "\n" + answers}}), keying(),
       "TEST.txt:19: line is 52 columns wide; a question shows 51"},
      {"page showing another question", questionnaire({{1, question_page(2)}}), keying(),
       "TEST.txt:18: question 1 must start with the line 'Question 1 of 70'"},
      {"question without answer B", questionnaire({{70, "{i}Question 70 of 70{i}\nA: this\n"}}), keying(),
       "TEST.txt:500: question 70 needs a line 'A: ...' and after it a line 'B: ...'"},

      // The answers: each says something, and the two differ. An answer may
      // go on over the next line, up to an empty line or the B line.
      {"empty answer A", questionnaire({{1, title + "A:\nB: that\n"}}), keying(),
       "TEST.txt:19: question 1 has an empty answer A"},
      {"answer B of codes and spaces only", questionnaire({{1, title + answers.substr(0, 8) + "B: {i} {i}  \n"}}),
       keying(), "TEST.txt:20: question 1 has an empty answer B"},
      {"the same answer twice", questionnaire({{1, title + "A: this one\nB:  This   one \n"}}), keying(),
       "TEST.txt:20: question 1 gives answer B the same text as answer A"},
      {"the same first line, different second lines",
       questionnaire({{1, title + "A: the same start\n   and one end\nB: the same start\n   and another\n"}}),
       keying(), nullptr},
      {"the same answer over two lines",
       questionnaire({{1, title + "A: the same start\n   and end\n\nB: the same\n   start and end\n"}}), keying(),
       "TEST.txt:22: question 1 gives answer B the same text as answer A"},
      {"stem line that reads like an answer", questionnaire({{1, title + "A:ssume this.\n" + answers}}), keying(),
       nullptr},

      // The keying table.
      {"swapped poles", questionnaire(), keying({{12, "12  T/F  A=F  B=T"}}),
       "keying.txt:13: question 12 is in column 5: A counts for T and B for F"},
      {"wrong pair", questionnaire(), keying({{9, "9  E/I  A=E  B=I"}}),
       "keying.txt:10: question 9 is in column 2, which measures S/N, not E/I"},
      {"a question left out", questionnaire(), keying({{13, ""}}), "keying.txt:14: question 13 expected here, not 14"},
      {"table ending early", questionnaire(), keying({}, 69), "keying.txt:70: the table ends at question 69"},
      {"question past the last", questionnaire(), keying({}, 71), "keying.txt:72: question 71 is past the last one"},
      {"line in another form", questionnaire(), keying({{3, "3 S/N A S"}}),
       "keying.txt:4: write a question's line as number, pair and poles"},
  };
}

TEST(Questionnaire, EachRuleAcceptsItsBoundaryAndRejectsPastIt) {
  for (const QuestionnaireCase& c : cases()) {
    SCOPED_TRACE(c.name);
    Diagnostics diagnostics;
    const bool compiled =
        compile_questionnaire({"TEST.txt", c.document}, {"keying.txt", c.table}, diagnostics).has_value();
    const std::vector<std::string> got = messages(diagnostics);
    if (c.expected == nullptr) {
      EXPECT_TRUE(compiled);
      EXPECT_TRUE(got.empty()) << testing::PrintToString(got);
      continue;
    }
    EXPECT_FALSE(compiled);
    ASSERT_EQ(got.size(), 1u) << testing::PrintToString(got);
    EXPECT_TRUE(got[0].starts_with(c.expected)) << got[0];
  }
}

// The files the build ships, so that an edit that breaks them fails here too.
TEST(Questionnaire, ShippedSourcesPass) {
  Diagnostics diagnostics;
  const auto document = read_source(TEMPERIX_QUESTIONNAIRE_DIR "/TEST.txt", diagnostics);
  const auto table = read_source(TEMPERIX_QUESTIONNAIRE_DIR "/keying.txt", diagnostics);
  ASSERT_TRUE(document && table) << testing::PrintToString(messages(diagnostics));
  EXPECT_TRUE(compile_questionnaire(*document, *table, diagnostics));
  EXPECT_EQ(messages(diagnostics), std::vector<std::string>{});
}

}  // namespace
}  // namespace temperix::datatool
