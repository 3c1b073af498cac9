// The built program on a pseudo-terminal, driven by keys as a user would.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scratch_directory.h"
#include "terminal_pty_session.h"

namespace temperix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 5s;

// The data files alone, in a directory of the test's own: the program's
// record file and its lock stay out of the build's data directory.
struct DataCopy : testing::ScratchDirectory {
  DataCopy() {
    copy_files_from(TEMPERIX_DATA_DIR, [](const std::string& name) { return name.starts_with("FILE.PRF"); });
  }
};

auto showing(std::string_view text) {
  return [text](const VtermScreen& s) { return s.shows(text); };
}

class ProgramOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.running());
    ASSERT_TRUE(session_.wait_for(showing("PRESS ANY KEY"), kPatience)) << session_.screen().dump();
    session_.send("x");
    ASSERT_TRUE(session_.wait_for(showing(" MAIN MENU "), kPatience)) << session_.screen().dump();
  }

  void expect_terminal_restored() {
    EXPECT_FALSE(session_.screen().alternate_screen());
    EXPECT_TRUE(session_.screen().cursor_visible());
  }

  DataCopy data_;
  PtySession session_{TEMPERIX_BINARY, data_.path()};
};

TEST_F(ProgramOnTerminal, MainMenuRefusesAKeyAndQuitsOnYes) {
  // The refused key makes the legend's key names blink: in the off phase
  // they are not to be seen.
  session_.send("d");
  EXPECT_TRUE(session_.wait_for([](const VtermScreen& s) { return s.text(9, 69, 5) == "     "; }, kPatience))
      << session_.screen().dump();

  session_.send("\x1b");
  ASSERT_TRUE(session_.wait_for(showing("Do you want to QUIT now?"), kPatience)) << session_.screen().dump();
  session_.send("N");
  EXPECT_TRUE(session_.wait_for(
      [](const VtermScreen& s) { return !s.shows("QUIT") && s.shows("A: Assessment"); }, kPatience))
      << session_.screen().dump();

  session_.send("\x1b");
  ASSERT_TRUE(session_.wait_for(showing("Do you want to QUIT now?"), kPatience));
  session_.send("Y");
  const auto status = session_.wait_exit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  expect_terminal_restored();
}

TEST_F(ProgramOnTerminal, TerminationRestoresTheTerminal) {
  ::kill(session_.pid(), SIGTERM);
  const auto status = session_.wait_exit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  expect_terminal_restored();
}

// With no job control around the program (as here), Ctrl+Z cannot stop it,
// but the terminal is still given back and taken again, and redrawn.
TEST_F(ProgramOnTerminal, CtrlZGivesTheTerminalBackAndRedrawsOnReturn) {
  session_.send("\x1a");
  EXPECT_TRUE(session_.wait_for(
      [](const VtermScreen& s) {
        return s.alternate_screen_exits() == 1 && s.alternate_screen() && s.shows(" MAIN MENU ") &&
               s.shows("C: Records");
      },
      kPatience))
      << session_.screen().dump();
}

}  // namespace
}  // namespace temperix

namespace temperix {
namespace {

// The whole questionnaire as a person types it, up to the end menu; quitting
// there stores nothing.
TEST_F(ProgramOnTerminal, AnswersAllSeventyQuestionsUpToTheEndMenu) {
  session_.send("a");
  ASSERT_TRUE(session_.wait_for(showing("FIRST NAME"), kPatience)) << session_.screen().dump();
  session_.send("Anna\r");
  ASSERT_TRUE(session_.wait_for(showing("LAST NAME"), kPatience)) << session_.screen().dump();
  session_.send("Miller\r");
  ASSERT_TRUE(session_.wait_for(showing("AGE"), kPatience)) << session_.screen().dump();
  session_.send("34\r");
  ASSERT_TRUE(session_.wait_for(showing("SEX (M/F)"), kPatience)) << session_.screen().dump();
  session_.send("f\r");
  ASSERT_TRUE(session_.wait_for(showing("Is this correct?"), kPatience)) << session_.screen().dump();
  session_.send("y");
  ASSERT_TRUE(session_.wait_for(showing("Anna Miller"), kPatience)) << session_.screen().dump();
  session_.send("\r");
  for (int q = 1; q <= 70; ++q) {
    const std::string heading = "Question " + std::to_string(q) + " ";
    ASSERT_TRUE(session_.wait_for(showing(heading), kPatience)) << q << "\n" << session_.screen().dump();
    session_.send(q % 2 ? "a" : "B");
  }
  ASSERT_TRUE(session_.wait_for(showing("A: Save Assessment"), kPatience)) << session_.screen().dump();
  EXPECT_TRUE(session_.screen().shows("B: Change an Answer"));
  session_.send("\x1b");
  ASSERT_TRUE(session_.wait_for(showing("QUIT taking the ASSESSMENT"), kPatience)) << session_.screen().dump();
  session_.send("y");
  ASSERT_TRUE(session_.wait_for(showing(" MAIN MENU "), kPatience)) << session_.screen().dump();
}

}  // namespace
}  // namespace temperix
