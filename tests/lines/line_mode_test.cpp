// The line mode's screens, one script through all of them, and the same
// script with help, a refused answer or the end of the input at each of its
// prompts in turn, the answers through a pipe as standard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_fixtures.h"
#include "line_fixture.h"

namespace temperix {
namespace {

using testing::LineRun;
using testing::plain_lines;

const AssessmentRecord kEarlier =
    testing::stored({"John", "Smith", "41", "M", "INTJ", "INTJ", {2, 8, 5, 15, 14, 6, 4, 16}});

// The answers that make an ENTP: A counts E, S, T and J; B counts I, N, F, P.
std::string planned(int q) {
  switch ((q - 1) % 7) {
    case 0: case 3: case 4: return "a";
    default: return "b";
  }
}

struct Script {
  std::vector<std::string> lines;
  std::size_t save_answer = 0;  // the index of the end menu's A
};

// Every screen once: the form with its redo, the questions with a review, a
// note, a skip, the end menu's review, the results, both profiles, a print,
// the graph, the browser, any type, the records menu and both quit questions.
Script whole_script() {
  Script s;
  auto add = [&](std::initializer_list<std::string> more) { s.lines.insert(s.lines.end(), more); };
  add({"", "a", "Anna", "Miller", "34", "f", "n", "Anna", "Miller", "34", "f", "y", ""});
  add({"a", "a", "u", "p", "n", "b", "b", "m", "a", "s"});
  for (int q = 6; q <= 70; ++q) add({planned(q)});
  add({"b", "10", "b"});
  s.save_answer = s.lines.size();
  add({"a", "", ""});
  add({"a", "1", "", "x", "x", "b", "x", "c", "", "e", "", "x"});
  add({"b", "2", "x", "b", "z", "p", "e", "", "x"});
  add({"c", "a", "1", "n", "x", "b", "n", "x"});
  add({"x", "n", "x", "y"});
  return s;
}

struct Outcome {
  std::string output;
  std::vector<std::string> prompts;
  std::vector<std::uint8_t> file;
  bool ended = false;
};

struct KeptAsking {};

Outcome run_lines(const std::vector<std::string>& lines) {
  LineRun run;
  run.p.set_file("FILE.PRF", testing::record_file_bytes({kEarlier}));
  // Continuous paper: one prompt before the first sheet, none between.
  run.p.set_file("PRINTER.INT", std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x01, 0x3B, 0x04, 0x37, 0x04, 0x07});
  run.lines.end_process = [](int) { throw KeptAsking{}; };
  run.script(lines);
  run.input.through_pipe();
  Outcome o;
  try {
    run.run();
    o.ended = true;
  } catch (const KeptAsking&) {
  }
  o.output = run.out.text;
  o.prompts = run.input.prompts;
  o.file = run.record_file();
  return o;
}

std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const AssessmentRecord kAnna =
    testing::stored({"Anna", "Miller", "34", "F", "ENTP", "ENTP", {10, 0, 0, 20, 19, 0, 20, 0}});

std::vector<std::uint8_t> with_anna() {
  AssessmentRecord anna = kAnna;
  anna.document_index = 4;
  return testing::record_file_bytes({kEarlier, anna});
}

TEST(LineMode, OneScriptThroughEveryScreen) {
  const Script script = whole_script();
  const Outcome o = run_lines(script.lines);
  ASSERT_TRUE(o.ended) << o.output;
  EXPECT_TRUE(plain_lines(o.output));
  EXPECT_EQ(o.file, with_anna());
  EXPECT_EQ(o.prompts.size(), script.lines.size()) << "every answer read, and no more";
  // What each screen says, in order.
  const std::vector<std::string> said = {
      "Choose A, B or C (x quits)> a\n",
      "Enter your FIRST NAME...then press Enter> Anna\n",
      "Enter your SEX (M/F)...then press Enter> f\n",
      "First name Anna, last name Miller, age 34, sex F.\n",
      "Is this correct? (Y/N)> n\n",
      "Assessment for Anna Miller.\n",
      "To erase it, use C in the main menu. Enter begins, Esc goes back.\n",
      "Question 1 of 70\nAfter a long, tiring week, you recover best by\nA: spending the evening with other people\n"
      "B: spending the evening on your own\nAnswer A or B, S skips, M explains> a\n",
      "Question 3 of 70\nTelling someone about a day out, you mostly describe\n",
      "Changing an earlier answer\nQuestion 2 of 70\n",
      "Your answer: A.\nP goes to question 1, N back to question 3, or type a question number.\n"
      "A, B or S answers it again (x leaves)> p\n",
      "Question 1 of 70\n",
      "Help: ",
      "Question 5 of 70\n",
      "End of the assessment\nAll 70 questions have an answer; 1 skipped.\n",
      "Question 70 of 70\n",
      "P goes to question 69, N back to the end, or type a question number.\nA, B or S answers it again (x leaves)> 10\n",
      "Your result\nE 10, I 0: E by 10 answers\nS 0, N 20: N by 20 answers\nT 19, F 0: T by 19 answers\n"
      "P 20, J 0: P by 20 answers\nYour type: ENTP.\n",
      "Summary for ENTP\nExtroverted 99.99%, 10 of 10 answers: very clear\n",
      "NT = Promethean Temperament\n",
      "ENTP Inventor  (5% of pop.)\n",
      "Profile choices for ENTP, Anna Miller\nA: View ENTP Profiles\nB: View NT Profiles\nC: Print ENTP Profiles\n"
      "D: Print NT Profiles\nE: View Assessment Graph\n",
      "Profile of the ENTP type\n1: ENTP - Overview\n2: ENTP - Strengths\n",
      "Choose a page, 1 to 8 (x goes back)> 1\nENTP - Overview\n",
      "Page 1 of 8: Enter for page 2, a page number, or x for the list> \nENTP - Strengths\n",
      "The NT temperament",
      "Prepare PAPER for Printing\nPress Enter when ready (x gives up)> \nPRINTING\nPrinted ",
      "Records\nRecords 1 to 2 of 2:\n1: John Smith, 41, M, INTJ\n2: Anna Miller, 34, F, ENTP\n",
      "Choose a type, with its temperament\nA: INTJ, NT\n",
      "P: ESFP, SP\nChoose A to P (x goes back)> p\nProfile choices for ESFP\n",
      "Graph NOT available...Press any key\n",
      "Records menu\nA: Erase a Record\nB: Erase ALL Records\n",
      "Choose a record to PERMANENTLY ERASE\n",
      "Erase (Y/N) J Smith> n\n",
      "Do you want to PERMANENTLY Erase ALL Records? (Y/N)> n\n",
      "Do you want to QUIT now?  (Y/N)> n\n",
      "Do you want to QUIT now?  (Y/N)> y\nTemperix has ended.\n",
  };
  std::size_t at = 0;
  for (const std::string& part : said) {
    const std::size_t found = o.output.find(part, at);
    ASSERT_NE(found, std::string::npos) << "not said after the earlier parts:\n" << part << "\n--- output from there:\n"
                                        << o.output.substr(at, 2000);
    at = found + part.size();
  }
  EXPECT_EQ(at, o.output.size()) << "the end is the quit question's";
  for (const std::string& prompt : o.prompts) {
    EXPECT_TRUE(prompt.ends_with("> ")) << prompt;
    EXPECT_LE(prompt.size(), 82u) << prompt;
  }
  std::size_t line_start = 0;
  for (std::size_t end = o.output.find('\n'); end != std::string::npos; end = o.output.find('\n', line_start)) {
    const std::string line = o.output.substr(line_start, end - line_start);
    // Prompts carry the answer typed after them; other lines are wrapped.
    if (line.find("> ") == std::string::npos) {
      EXPECT_LE(line.size(), 80u) << line;
    }
    line_start = end + 1;
  }
}

// The end of the input at any prompt ends the program as Esc and Y would:
// an assessment not yet saved is not kept, nothing is erased, nothing hangs.
TEST(LineMode, TheEndOfTheInputAtEveryPrompt) {
  const Script script = whole_script();
  const std::vector<std::uint8_t> before = testing::record_file_bytes({kEarlier});
  for (std::size_t k = 0; k <= script.lines.size(); ++k) {
    const std::vector<std::string> cut(script.lines.begin(), script.lines.begin() + static_cast<std::ptrdiff_t>(k));
    const Outcome o = run_lines(cut);
    ASSERT_TRUE(o.ended) << "kept asking after the input ended at answer " << k;
    EXPECT_TRUE(o.output.ends_with("Temperix has ended.\n")) << k;
    EXPECT_TRUE(plain_lines(o.output)) << k;
    EXPECT_EQ(o.file.empty() ? before : o.file, k > script.save_answer ? with_anna() : before) << k;
  }
}

// Help at every prompt, and an answer no prompt takes: each is served, the
// same prompt comes again, and the rest of the script goes as before.
TEST(LineMode, HelpAndARefusedAnswerAtEveryPrompt) {
  const Script script = whole_script();
  const Outcome base = run_lines(script.lines);
  ASSERT_TRUE(base.ended);
  for (const std::string& inserted : std::vector<std::string>{"?", "#", std::string(LineInput::kMaxLine + 1, 'a')}) {
    for (std::size_t k = 0; k < script.lines.size(); ++k) {
      const std::string& prompt = base.prompts[k];
      // The title and the notices take any answer.
      if (inserted != "?" && (prompt.starts_with("Press Enter to begin>") || prompt.starts_with("Press Enter to go on")))
        continue;
      std::vector<std::string> lines = script.lines;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), inserted);
      const Outcome o = run_lines(lines);
      const std::string label = "'" + inserted.substr(0, 3) + "' at " + prompt;
      ASSERT_TRUE(o.ended) << label;
      EXPECT_EQ(o.file, base.file) << label;
      std::vector<std::string> expected = base.prompts;
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(k), prompt);
      EXPECT_EQ(o.prompts, expected) << label;
      EXPECT_TRUE(plain_lines(o.output)) << label;
      if (inserted == "?") {
        EXPECT_EQ(count_of(o.output, "Help: "), count_of(base.output, "Help: ") + 1) << label;
        EXPECT_EQ(o.output.find("Help: Help Is Not Available"), std::string::npos) << label;
      } else {
        EXPECT_GT(o.output.size(), base.output.size()) << label;
      }
    }
  }
}

// The rules the full screen has, said in lines: the 250 records, the ten
// skips, erasing with its confirmations, and the printer's dialogs.
TEST(LineMode, TheRulesOfTheScreensInLines) {
  const std::vector<std::string> to_question_one = {"", "a", "Anna", "Miller", "34", "f", "y", ""};
  const auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto repeated = [](const std::string& answer, int n) { return std::vector<std::string>(static_cast<std::size_t>(n), answer); };
  const std::vector<AssessmentRecord> two = {kEarlier, kAnna};
  const struct {
    std::string label;
    std::vector<AssessmentRecord> stored;
    std::vector<std::string> script;
    std::vector<std::string> says;
    std::size_t left;  // records in the file afterwards
    bool sheet_pause = false;
    std::size_t fail_at = 0;  // a byte the printer is out of paper at, twice
  } cases[] = {
      {"250 records: no assessment", std::vector<AssessmentRecord>(250, kEarlier), {"", "a", "", "x", "y"},
       {"Assessment records are full...Press any key\nPress Enter to go on> \nMain menu"}, 250},
      {"ten skips, then no more", {kEarlier}, plus(to_question_one, plus(repeated("s", 11), {"a", "x", "y", "x", "y"})),
       {"Question 10 of 70", "Answer A or B, M explains, U changes an earlier answer> s\nNo skips are left: all ten are used.\n"
        "A: ", "Question 12 of 70"}, 1},
      {"one record erased, the browser shown again", two, {"", "c", "a", "1", "y", "x", "x", "x", "y"},
       {"Erase (Y/N) J Smith> y\nThe record is erased.\nChoose a record to PERMANENTLY ERASE\nRecords 1 to 1 of 1:\n"
        "1: Anna Miller"}, 1},
      {"Z refused in erasing", two, {"", "c", "a", "z", "", "x", "x", "x", "y"},
       {"The Z option is not available...Press any key\nPress Enter to go on> \n"}, 2},
      {"a number past the records", two, {"", "b", "3", "", "x", "x", "y"}, {"File is EMPTY...Press any key"}, 2},
      {"all erased after two questions", two, {"", "c", "b", "y", "y", "x", "y"},
       {"(Y/N)> y\nAre you SURE you want to ERASE ALL records? (Y/N)> y\nAll records are erased.\nMain menu"}, 0},
      {"the second question's N keeps them", two, {"", "c", "b", "y", "n", "x", "x", "y"}, {"Records menu"}, 2},
      {"a paper prompt between sheets", two, {"", "b", "2", "c", "", "", "x", "x", "x", "y"},
       {"Prepare PAPER for Printing\nPress Enter when ready (x gives up)> \nPRINTING\nWAIT FOR PRINTER TO STOP\n"
        "Prepare PAPER for Printing\nPress Enter when ready (x gives up)> \nPRINTING\nWAIT FOR PRINTER TO STOP\n",
        "(x gives up)> x\nPrinting given up: part of the job went to /dev/usb/lp0"}, 2, true},
      {"out of paper: again, then exit", two, {"", "b", "2", "c", "", "a", "b", "x", "x", "y"},
       {"PRINTER NOT READY\nThe printer is not ready.\nA: Begin PRINTING again\nB: EXIT from printing\n"
        "Choose A or B (x exits)> a\nPRINTER NOT READY", "> b\nPrinting given up: part of the job went to /dev/usb/lp0"},
       2, false, 100},
  };
  for (const auto& c : cases) {
    LineRun run;
    run.p.set_file("FILE.PRF", testing::record_file_bytes(c.stored));
    if (!c.sheet_pause)
      run.p.set_file("PRINTER.INT", std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x01, 0x3B, 0x04, 0x37, 0x04, 0x07});
    if (c.fail_at != 0) run.p.fail_send(c.fail_at, printer_status::OutOfPaper, 2);
    run.lines.end_process = [](int) { throw KeptAsking{}; };
    run.script(c.script);
    ASSERT_NO_THROW(run.run()) << c.label;
    std::size_t at = 0;
    for (const std::string& part : c.says) {
      const std::size_t found = run.out.text.find(part, at);
      EXPECT_NE(found, std::string::npos) << c.label << ": " << part << "\n" << run.out.text.substr(at, 2000);
      if (found != std::string::npos) at = found + part.size();
    }
    EXPECT_TRUE(run.out.text.ends_with("Temperix has ended.\n")) << c.label;
    const std::vector<std::uint8_t> file = run.record_file();
    ASSERT_EQ(file.size(), 16000u) << c.label;
    EXPECT_EQ(file[0] | file[1] << 8, static_cast<int>(c.left)) << c.label;
  }
}

}  // namespace
}  // namespace temperix
