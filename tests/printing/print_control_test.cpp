#include "printing_fixture.h"

namespace temperix {
namespace {

using testing::kEnterKey;
using testing::kEscKey;
using testing::kIndent;
using testing::operator+;

// One sheet: the header and two lines.
struct OneSheet : testing::PrintJob {
  std::string full;
  std::size_t first_text = 0;  // where "one" starts in the output
  std::size_t fill_start = 0;  // the first line end of the fill after the print end

  OneSheet() {
    set_profile({"one\r\ntwo\r\n\x01\x05"});
    full = testing::sheets(setup, {testing::person_header() + std::vector<std::string>{kIndent + "one", kIndent + "two", kIndent}});
    first_text = full.find("one");
    fill_start = full.find("two") + 5 + kIndent.size();
    p.key(kEnterKey);
  }
};

struct PrintControlTest : ::testing::Test, OneSheet {};

Key letter(char c) { return Key{static_cast<std::uint8_t>(c), us_scan_code(c)}; }

TEST_F(PrintControlTest, EscIsNoticedAfterADocumentByteAndOffersToStop) {
  struct Case {
    const char* name;
    std::size_t esc_after;  // bytes out when Esc arrives
    std::vector<Key> answer;
    std::size_t printed;  // npos: all of it
    int beeps;
  };
  constexpr std::size_t kAll = std::string::npos;
  const std::size_t o = first_text + 1;  // just after the "o" of "one"
  const Case cases[] = {
      {"A prints on with the next byte", o, {letter('A')}, kAll, 0},
      {"lower-case a is A", o, {letter('a')}, kAll, 0},
      {"B stops after the byte sent", o, {letter('B')}, o, 0},
      {"Esc stops as B does", o, {kEscKey}, o, 0},
      {"C, Enter and a digit are refused", o, {letter('C'), kEnterKey, letter('5'), letter('b')}, o, 3},
      {"Esc in the header waits for the first document byte", 10, {letter('B')}, o, 0},
      {"Esc in the fill is not noticed: nothing is left to poll", fill_start + 2, {letter('B')}, kAll, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneSheet t;
    t.p.key_after_printed(c.esc_after, kEscKey);
    for (Key k : c.answer) t.answer(k);
    t.close_report();
    t.print();
    EXPECT_TRUE(t.returned);
    EXPECT_EQ(t.p.printed_text(), t.full.substr(0, c.printed));
    EXPECT_EQ(t.beeps(), c.beeps);
    const bool finished = c.printed == kAll;
    EXPECT_EQ(t.p.jobs_ended(), finished ? 1 : 0);
    EXPECT_EQ(t.p.jobs_abandoned(), finished ? 0 : 1);
    if (c.esc_after > t.fill_start) EXPECT_FALSE(t.p.script_done()) << "the Esc stays for the next screen";
    else EXPECT_TRUE(t.p.script_done());
  }
}

TEST_F(PrintControlTest, OtherKeysWhilePrintingAreThrownAway) {
  p.key_after_printed(first_text + 1, letter('x'));
  p.key_after_printed(first_text + 2, kEnterKey);
  p.key_after_printed(first_text + 2, letter('B'));
  close_report();
  print();
  EXPECT_TRUE(returned);
  EXPECT_EQ(p.printed_text(), full);
  EXPECT_TRUE(p.script_done()) << "nothing reaches the next screen";
  EXPECT_TRUE(p.tones().empty());
}

// While printing, a click on the legend's Esc stops as Esc does and other
// clicks go unheard; the stop choice takes its lines as A and B.
TEST_F(PrintControlTest, MouseStopsThePrintAndAnswersTheStopChoice) {
  constexpr Key kOnEscEntry{0, scan::MouseClick, 16, 72};
  constexpr Key kOnNothing{0, scan::MouseClick, 20, 5};
  constexpr Key kOnBeginAgain{0, scan::MouseClick, 7, 30};
  constexpr Key kOnExit{0, scan::MouseClick, 9, 30};
  struct Case {
    const char* name;
    Key during;
    std::vector<Key> answer;
    bool all_printed;
  };
  const Case cases[] = {
      {"a click on nothing prints on", kOnNothing, {}, true},
      {"EXIT stops", kOnEscEntry, {kOnExit}, false},
      {"Begin PRINTING again prints on", kOnEscEntry, {kOnNothing, kOnBeginAgain}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneSheet t;
    t.console.legend.draw_permanent();
    t.p.key_after_printed(t.first_text + 1, c.during);
    for (Key k : c.answer) t.answer(k);
    t.close_report();
    t.print();
    EXPECT_TRUE(t.returned);
    EXPECT_EQ(t.p.printed_text(), c.all_printed ? t.full : t.full.substr(0, t.first_text + 1));
    EXPECT_TRUE(t.p.script_done());
    EXPECT_EQ(t.beeps(), 0);
  }
}

TEST_F(PrintControlTest, StopChoiceShowsItsBoxWithoutBanner) {
  p.key_after_printed(first_text + 1, kEscKey);
  print();
  EXPECT_EQ(testing::dump(p, 3, 11, 19, 50),
            "                                \n"
            "                                \n"
            "+------------------------------+\n"
            "|                              |\n"
            "|    A: Begin PRINTING again   |\n"
            "|                              |\n"
            "|    B: EXIT from printing     |\n"
            "|                              |\n"
            "+------------------------------+");
  EXPECT_EQ(p.text(7, 69, 10), "  A  Print");
  EXPECT_EQ(p.text(9, 69, 10), "  B  Exit ");
  EXPECT_EQ(console.help_topic, 17);
}

TEST_F(PrintControlTest, NotReadyPrinterRaisesTheAlarmUntilItClearsOrTheUserGivesUp) {
  enum class Fault : std::uint8_t { Send, StatusRead };
  struct Case {
    const char* name;
    Fault fault;
    std::size_t at;  // the byte whose send fails, or the bytes out when the status read does
    std::uint8_t status;
    int times;
    std::vector<Key> answers;
    std::string expected;
    int beeps;
    bool finished;
  };
  const std::size_t n = first_text + 1;  // the "n" of "one"
  std::string duplicated = full;
  duplicated.insert(n, 1, 'o');
  std::string short_of_a_line_end = full;
  short_of_a_line_end.erase(fill_start, 2);
  const Case cases[] = {
      {"out of paper twice: A shows the alarm again", Fault::Send, n, printer_status::OutOfPaper, 2,
       {letter('A'), letter('a')}, full, 2, true},
      {"B gives up at the failing byte", Fault::Send, n, printer_status::IoError, 1, {letter('b')},
       full.substr(0, n), 1, false},
      {"a byte whose status read fails goes again", Fault::StatusRead, n, printer_status::TimeOut, 1,
       {letter('A')}, duplicated, 1, true},
      {"not ready before the job: B prints nothing", Fault::StatusRead, 0, printer_status::TimeOut, 1,
       {letter('B')}, "", 1, false},
      {"busy, selected and acknowledge do not count", Fault::Send, n, 0x50, 5, {}, full, 0, true},
      {"giving up in the fill is asked twice: B ends", Fault::Send, fill_start, printer_status::IoError, 1,
       {letter('B'), letter('B')}, full.substr(0, fill_start), 2, false},
      {"giving up in the fill, then A: the fill goes on", Fault::Send, fill_start, printer_status::IoError, 1,
       {letter('B'), letter('A')}, short_of_a_line_end, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneSheet t;
    if (c.fault == Fault::Send) t.p.fail_send(c.at, c.status, c.times);
    else t.p.fail_status(c.at, c.status, c.times);
    for (Key k : c.answers) t.answer(k);
    t.close_report();
    t.print();
    EXPECT_TRUE(t.returned);
    EXPECT_TRUE(t.p.script_done());
    EXPECT_EQ(t.p.printed_text(), c.expected);
    EXPECT_EQ(t.beeps(), c.beeps);
    EXPECT_EQ(t.p.jobs_ended(), c.finished ? 1 : 0);
    EXPECT_EQ(t.p.jobs_abandoned(), c.finished ? 0 : 1);
  }
}

TEST_F(PrintControlTest, AlarmCarriesTheBlinkingBanner) {
  p.fail_send(first_text, printer_status::OutOfPaper);
  print();
  ASSERT_FALSE(returned);
  EXPECT_EQ(p.text(3, 25, 19), " PRINTER NOT READY ");
  EXPECT_EQ(p.attr(3, 25), 0xF0);
  EXPECT_EQ(p.text(7, 22, 26), "  A: Begin PRINTING again ");
  EXPECT_EQ(beeps(), 1);
}

// A file printer that found no room says so where a printer says it is not
// ready; A tries the file again, once room is made.
TEST_F(PrintControlTest, AFullDiskIsSaidSoInTheAlarm) {
  const struct {
    PrintTrouble trouble;
    int column;
    std::string banner;
  } cases[] = {
      {PrintTrouble::DiskFull, 26, " THE DISK IS FULL "},
      {PrintTrouble::NotReady, 25, " PRINTER NOT READY "},
  };
  for (const auto& c : cases) {
    OneSheet t;
    t.p.fail_job_end(printer_status::IoError, 1, c.trouble);
    t.print();
    ASSERT_FALSE(t.returned);
    EXPECT_EQ(t.p.row_text(3).substr(19, 32), std::string(static_cast<std::size_t>(c.column - 19), ' ') + c.banner +
                                                  std::string(static_cast<std::size_t>(51 - c.column) - c.banner.size(), ' '));
    EXPECT_EQ(t.p.attr(3, c.column), 0xF0);
    EXPECT_EQ(t.p.text(7, 22, 26), "  A: Begin PRINTING again ");
    EXPECT_EQ(t.beeps(), 1);
  }
}

TEST_F(PrintControlTest, PaperPromptTakesEnterOrEsc) {
  struct Case {
    std::vector<Key> keys;
    bool printed;
    int beeps;
  };
  const Case cases[] = {
      {{letter('x'), kEscKey}, false, 1},
      {{letter('5'), letter(' '), kEnterKey}, true, 2},
  };
  for (const Case& c : cases) {
    testing::PrintJob t;
    t.set_profile({"one\r\x01\x05"});
    for (Key k : c.keys) t.p.key(k);
    t.close_report();
    t.print();
    EXPECT_TRUE(t.returned);
    EXPECT_EQ(t.p.printed().empty(), !c.printed);
    EXPECT_EQ(t.p.jobs_abandoned(), c.printed ? 0 : 1) << "a job given up at the paper prompt is dropped";
    EXPECT_EQ(t.beeps(), c.beeps);
    EXPECT_EQ(t.p.row_text(7).substr(19, 32), std::string(32, ' ')) << "the box is cleared";
  }
}

TEST_F(PrintControlTest, FailedHandOverOfTheJobAsksAgain) {
  struct Case {
    Key answer;
    bool ended;
  };
  for (const Case& c : {Case{letter('A'), true}, Case{letter('B'), false}}) {
    OneSheet t;
    t.p.fail_job_end(printer_status::IoError);
    t.answer(c.answer);
    t.close_report();
    t.print();
    EXPECT_TRUE(t.returned);
    EXPECT_EQ(t.beeps(), 1);
    EXPECT_EQ(t.p.jobs_ended(), c.ended ? 1 : 0);
    EXPECT_EQ(t.p.jobs_abandoned(), c.ended ? 0 : 1);
    EXPECT_EQ(t.p.printed_text(), t.full);
  }
}

}  // namespace
}  // namespace temperix
