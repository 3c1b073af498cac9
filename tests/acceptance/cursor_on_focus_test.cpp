// With the cursor asked for, the built program on a pty keeps the terminal's
// cursor on what has the focus after each key: a braille display or a screen
// reader that follows the cursor finds the choice, the field, the answer
// line, the row or the Y there. In a window of 25 rows, of 24 and a larger
// one, where the screen is centred.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run_directory.h"
#include "terminal_pty_session.h"

namespace temperix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;

// The screen row of the first line starting "A: " from column 16: a question's answer line.
int answer_row(const VtermScreen& s, int top, int left) {
  for (int r = 5; r <= 17; ++r)
    if (s.text(top + r, left + 16, 3) == "A: ") return r;
  return -1;
}

// Where the Y of a message box's "(Y/N)" stands: its line from column 8.
int yes_column(std::string_view line) { return 8 + static_cast<int>(line.find("(Y/N)")) + 1; }

struct Step {
  std::string keys;
  std::string shows;     // text the screen shows once the key is taken
  int row;               // the focus in screen cells; -1: on the question's answer line
  int column;
};

TEST(CursorOnFocus, FollowsTheFocusAfterEachKeyWhereverTheScreenSits) {
  const std::string quit = "           Do you want to QUIT now?  (Y/N)           ";
  const std::string quit_assessment = "  Do you want to QUIT taking the ASSESSMENT?  (Y/N)  ";
  const std::vector<Step> steps = {
      {"", " PRESS ANY KEY ", 16, 28},
      {"x", " MAIN MENU ", 7, 28},
      {"d", " MAIN MENU ", 7, 28},  // refused: the legend flashes, the focus stays
      {"\x1b", "QUIT now?", 7, yes_column(quit)},
      {"n", " MAIN MENU ", 7, 28},
      {"\x1bOP", "ESC", 9, 7},  // F1: the help's first line, then back
      {"\x1b", " MAIN MENU ", 7, 28},
      {"a", "FIRST NAME", 6, 29},
      {"A", "FIRST NAME", 6, 30},
      {"n", "FIRST NAME", 6, 31},
      {"\x7f", "FIRST NAME", 6, 30},
      {"nna\r", "LAST NAME", 6, 29},
      {"Miller\r", "AGE", 6, 34},
      {"3", "AGE", 6, 35},
      {"4\r", "SEX (M/F)", 6, 35},
      {"f", "SEX (M/F)", 6, 36},
      {"\r", "Is this correct?", 6, 42},
      {"y", "About this questionnaire", 2, 2},
      {"\r", "Question 1 of 70", -1, 16},
      {"a", "Question 2 of 70", -1, 16},
      {"\x1b", "QUIT taking the", 7, yes_column(quit_assessment)},
      {"n", "Question 2 of 70", -1, 16},
      {"u", "Question 1 of 70", 16, 34},
      {"\x1b", "Question 2 of 70", -1, 16},
      {"\x1b", "QUIT taking the", 7, yes_column(quit_assessment)},
      {"y", " MAIN MENU ", 7, 28},
      {"b", "Press Z to view ANY", 4, 19},
      {"\x1b", " MAIN MENU ", 7, 28},
  };
  const struct {
    int rows;
    int columns;
    int top;
    int left;
  } windows[] = {{25, 80, 0, 0}, {24, 80, 0, 0}, {31, 100, 3, 10}};
  for (const auto& w : windows) {
    RunDirectory run(TEMPERIX_DATA_DIR);
    PtySession session(TEMPERIX_BINARY, run.path().string(),
                       std::vector<std::string>{"TEMPERIX_CURSOR=1", "CUPS_SERVER=/nonexistent/socket"}, w.rows,
                       w.columns);
    ASSERT_TRUE(session.running());
    for (const Step& step : steps) {
      session.send(step.keys);
      const auto there = [&](const VtermScreen& s) {
        if (!s.shows(step.shows) || !s.cursor_visible()) return false;
        const int row = step.row >= 0 ? step.row : answer_row(s, w.top, w.left);
        return row >= 0 && s.cursor_row() == w.top + row && s.cursor_column() == w.left + step.column;
      };
      ASSERT_TRUE(session.wait_for(there, kPatience))
          << w.rows << "x" << w.columns << " after '" << step.keys << "' the cursor is at "
          << session.screen().cursor_row() << "," << session.screen().cursor_column() << "\n"
          << session.screen().dump();
    }
    session.send("\x1b");
    session.send("y");
    EXPECT_TRUE(session.wait_exit(kPatience).has_value());
  }
}

}  // namespace
}  // namespace temperix
