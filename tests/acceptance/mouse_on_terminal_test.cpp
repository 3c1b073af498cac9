// The program on a pseudo-terminal driven by the mouse, as a terminal
// reports it: SGR button reports, a press and then its release.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run_directory.h"
#include "terminal_pty_session.h"

namespace temperix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;

const StoredRecord kRecord{"John", "Smith", "41", "M", "INTJ", "INTJ", "INTJ", 1, {2, 8, 5, 15, 14, 6, 4, 16}};

// The reports of a screen cell counted from 0; SGR counts from 1.
std::string report(int button, int row, int column, char final_byte) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) +
         final_byte;
}
std::string click(int row, int column) { return report(0, row, column, 'M') + report(0, row, column, 'm'); }
std::string wheel_down() { return report(65, 12, 40, 'M'); }
std::string wheel_up() { return report(64, 12, 40, 'M'); }

auto showing(std::string_view text) {
  return [text](const VtermScreen& s) { return s.shows(text); };
}

#define AWAIT(condition) ASSERT_TRUE(session().wait_for((condition), kPatience)) << screen().dump()

class MouseOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.write_file("FILE.PRF", record_file_image({kRecord}));
    // Over a remote login the beep is the terminal's bell: a BEL byte to count.
    session_ = std::make_unique<PtySession>(TEMPERIX_BINARY, run_.path().string(),
                                            std::vector<std::string>{"SSH_TTY=/dev/pts/test"});
    ASSERT_TRUE(session_->running());
    ASSERT_TRUE(session_->wait_for(showing(" PRESS ANY KEY "), kPatience)) << screen().dump();
  }

  PtySession& session() { return *session_; }
  const VtermScreen& screen() { return session_->screen(); }

  // The cell where a text is on the terminal, to click on it.
  std::pair<int, int> find(std::string_view text) {
    for (int row = 0; row < screen().rows(); ++row) {
      const std::string line = screen().row_text(row);
      const auto at = line.find(text);
      if (at == std::string::npos) continue;
      int column = 0;  // a cell for each character, and a character is one to four bytes
      for (std::size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
      return {row, column};
    }
    ADD_FAILURE() << "no " << text << " on\n" << screen().dump();
    return {0, 0};
  }
  void click_on(std::string_view text, int offset = 0) {
    const auto [row, column] = find(text);
    session().send(click(row, column + offset));
  }
  void to_main_menu() {
    session().send(click(16, 34));
    ASSERT_TRUE(session_->wait_for(showing(" MAIN MENU "), kPatience)) << screen().dump();
  }
  void expect_reporting_off() {
    EXPECT_FALSE(screen().mouse_reporting());
    EXPECT_FALSE(screen().sgr_mouse());
    EXPECT_FALSE(screen().alternate_screen());
  }

  RunDirectory run_{TEMPERIX_DATA_DIR};
  std::unique_ptr<PtySession> session_;
};

// Someone who never touches the keyboard reads a stored person's profile:
// menu lines, browser rows, the wheel, index lines and legend entries.
TEST_F(MouseOnTerminal, ReadsAProfileWithTheMouseAlone) {
  EXPECT_TRUE(screen().mouse_reporting());
  EXPECT_TRUE(screen().sgr_mouse());
  EXPECT_EQ(session().screen().mouse_press(7, 28), "\x1b[<0;29;8M") << "the terminal reports in SGR form";
  to_main_menu();

  click_on("B: Profiles", 4);
  AWAIT(showing("Page  01"));
  EXPECT_TRUE(screen().shows("J Smith"));
  session().send(wheel_down());
  AWAIT(showing("Page  02"));
  session().send(wheel_up());
  AWAIT(showing("Page  01"));

  session().send(click(4, 45));  // row A, on the record's type
  AWAIT(showing("A: View INTJ Profiles"));
  click_on("A: View INTJ Profiles", 10);
  AWAIT(showing("A   Overview"));
  click_on("A   Overview", 6);
  // The position marker is drawn last.
  AWAIT([](const VtermScreen& s) { return s.text(22, 2, 15) == "INTJ - Overview" && s.text(1, 0, 1) == "╫"; });

  const std::string second_line = screen().text(2, 2, 60);
  session().send(wheel_down());
  AWAIT([&](const VtermScreen& s) { return s.text(1, 2, 60) == second_line; });

  session().send(click(15, 72));  // the legend's F1
  AWAIT([](const VtermScreen& s) { return s.shows("Reading a Profile") && s.text(16, 71, 3) == "ESC"; });
  const std::string second_help_line = screen().text(10, 7, 50);
  session().send(wheel_down());
  AWAIT([&](const VtermScreen& s) { return s.text(9, 7, 50) == second_help_line; });
  click_on("ESC");
  AWAIT([](const VtermScreen& s) { return !s.shows("Reading a Profile"); });

  session().send(click(16, 72));  // the legend's Esc
  AWAIT(showing("A   Overview"));
  session().send(click(16, 72));
  AWAIT(showing("A: View INTJ Profiles"));
  EXPECT_EQ(session().bells(), 0) << "nothing the mouse did was refused";
}

TEST_F(MouseOnTerminal, AnswersQuestionsByTheirLines) {
  to_main_menu();
  session().send("a");
  AWAIT(showing("FIRST NAME"));
  // In two parts: more than 16 keys at once overflow the type-ahead.
  session().send("Anna\rMiller\r34\r");
  AWAIT(showing("Enter your SEX"));
  session().send("f\ry\r");
  AWAIT(showing("Question 1 "));
  click_on("A: ", 8);
  AWAIT(showing("Question 2 "));
  click_on("B: ", 8);
  AWAIT(showing("Question 3 "));
  session().send("u");
  AWAIT(showing("Question 2 "));
  EXPECT_TRUE(session().wait_for(showing("│ B │"), kPatience)) << screen().dump();
  session().send("\x1b[D");
  AWAIT(showing("Question 1 "));
  EXPECT_TRUE(session().wait_for(showing("│ A │"), kPatience)) << screen().dump();
}

// Y and N of a question box; the program ends on Y with reporting off.
TEST_F(MouseOnTerminal, AnswersTheQuitQuestionAndLeavesReportingOff) {
  to_main_menu();
  session().send("\x1b");
  AWAIT(showing("Do you want to QUIT now?"));
  click_on("(Y/N)", 3);
  AWAIT([](const VtermScreen& s) { return !s.shows("QUIT") && s.shows("C: Records"); });
  session().send("\x1b");
  AWAIT(showing("Do you want to QUIT now?"));
  click_on("(Y/N)", 1);
  const auto status = session().wait_exit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  expect_reporting_off();
}

TEST_F(MouseOnTerminal, TakesAReportSplitOverTwoReads) {
  to_main_menu();
  const std::string whole = click(9, 30);  // "B: Profiles"
  session().send(whole.substr(0, 7));
  std::this_thread::sleep_for(10ms);
  session().send(whole.substr(7));
  AWAIT(showing("Page  01"));
}

// Clicks and notches where nothing is offered: no beep, no blink, no change.
TEST_F(MouseOnTerminal, IgnoresAClickOnNothing) {
  to_main_menu();
  // Rows 0 to 17: the work area and the legend, not the idle indicator.
  const auto upper_half = [this] {
    std::string rows;
    for (int row = 0; row <= 17; ++row) rows += screen().row_text(row) + "\n";
    return rows;
  };
  const std::string menu = upper_half();
  for (const auto& [row, column] : {std::pair{3, 5}, {7, 50}, {9, 12}, {20, 40}, {9, 72}, {24, 79}})
    session().send(click(row, column));
  session().send(wheel_down() + wheel_up());
  // Long enough for a blinking legend to show its off phase.
  bool blinked = false;
  const auto until = std::chrono::steady_clock::now() + 700ms;
  while (std::chrono::steady_clock::now() < until) {
    session().read_for(20ms);
    blinked = blinked || screen().text(9, 69, 5) == "     ";
  }
  EXPECT_EQ(session().bells(), 0);
  EXPECT_FALSE(blinked);
  EXPECT_EQ(upper_half(), menu);

  session().send("d");  // a refused key, by contrast
  EXPECT_TRUE(session().wait_for([this](const VtermScreen&) { return session().bells() == 1; }, kPatience));
}

TEST_F(MouseOnTerminal, TerminationLeavesReportingOff) {
  ::kill(session().pid(), SIGTERM);
  const auto status = session().wait_exit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  expect_reporting_off();
}

// With no job control around the program (as here) Ctrl+Z cannot stop it,
// but the terminal is given back, reporting off, and taken again.
TEST_F(MouseOnTerminal, CtrlZTurnsReportingOffAndOnAgain) {
  to_main_menu();
  session().send("\x1a");
  AWAIT([](const VtermScreen& s) {
    return s.mouse_reporting_stops() == 1 && s.mouse_reporting() && s.sgr_mouse() && s.alternate_screen() &&
           s.shows("C: Records");
  });
  session().send(click(9, 30));
  AWAIT(showing("Page  01"));
}

}  // namespace
}  // namespace temperix
