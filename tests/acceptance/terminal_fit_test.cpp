// The built program on the terminals people have: windows of 80 x 24, too
// small or larger ones, terminals that are not UTF-8, Ctrl+C, pastes, and a
// terminal that goes away. Each run has its own data directory, so the record
// file can be compared byte for byte.
#include <pthread.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/terminfo_entry.h"
#include "run_directory.h"
#include "terminal_pty_session.h"

namespace temperix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;

const StoredRecord kFirst{"John", "Smith", "41", "M", "INTJ", "INTJ", "INTJ", 1, {2, 8, 5, 15, 14, 6, 4, 16}};
const StoredRecord kSecond{"Mary", "Jones", "29", "F", "ESFP", "ESFP", "ESFP", 16, {14, 6, 13, 7, 4, 16, 15, 5}};

// The rows that differ, each as it was and as it is.
::testing::AssertionResult same_screen(const std::string& before, const std::string& now) {
  if (before == now) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  std::size_t a = 0;
  std::size_t b = 0;
  for (int row = 0; a < before.size() && b < now.size(); ++row) {
    const std::size_t a_end = before.find('\n', a);
    const std::size_t b_end = now.find('\n', b);
    const std::string was = before.substr(a, a_end - a);
    const std::string is = now.substr(b, b_end - b);
    if (was != is) failure << "row " << row << " was\n" << was << "\nis\n" << is << "\n";
    a = a_end + 1;
    b = b_end + 1;
  }
  return failure;
}

auto showing(std::string_view text) {
  return [text](const VtermScreen& s) { return s.shows(text); };
}

// The screen as text with each cell's colours (a blank's background only),
// the idle indicator's cells left out: they go on moving whatever else
// happens.
std::string without_indicator(const VtermScreen& s) {
  std::string out;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const bool indicator = r == 21 && c >= 71 && c <= 76;
      const VtermScreen::Shown cell = s.at(r, c);
      const bool blank = indicator || cell.glyph == U' ';
      out += blank ? std::string(" ") : s.text(r, c, 1);
      out += (blank ? std::string() : std::to_string(cell.fg)) + "/" + std::to_string(cell.bg) + " ";
    }
    out += "\n";
  }
  return out;
}

class ProgramFit : public ::testing::Test {
 protected:
  void start(int rows = 25, int columns = 80, std::vector<std::string> environment = {}) {
    run_.write_file("FILE.PRF", record_file_image({kFirst, kSecond}));
    records_ = run_.read_file("FILE.PRF");
    environment.push_back("CUPS_SERVER=/nonexistent/socket");
    // Tones as the terminal's bell, which the test can count.
    environment.push_back("SSH_TTY=/dev/pts/test");
    session_ = std::make_unique<PtySession>(TEMPERIX_BINARY, run_.path().string(), environment, rows, columns);
    ASSERT_TRUE(session_->running());
  }
  void to_main_menu() {
    ASSERT_TRUE(await(showing("PRESS ANY KEY")));
    session().send("x");
    ASSERT_TRUE(await(showing("C: Records")));
  }
  bool await(const std::function<bool(const VtermScreen&)>& done) { return session_->wait_for(done, kPatience); }
  PtySession& session() { return *session_; }
  std::string dump() const { return session_->screen().dump(); }
  [[nodiscard]] bool records_unchanged() const { return run_.read_file("FILE.PRF") == records_; }

  RunDirectory run_{TEMPERIX_DATA_DIR};
  std::vector<std::uint8_t> records_;
  std::unique_ptr<PtySession> session_;
};

// Keys typed while the notice hides the screen do nothing: not the erase of
// every record, not the form, not the quit. The screen comes back as it was.
TEST_F(ProgramFit, AHiddenScreenTakesNoKeys) {
  start();
  to_main_menu();
  const std::string menu = without_indicator(session().screen());

  session().resize(23, 80);
  ASSERT_TRUE(await(showing("This window is 80 x 23; Temperix needs at least 80 x 24"))) << dump();
  session().send("cbyy");
  session().send("a");
  session().send("\x1by");
  session().send("\x03y");
  session().read_for(500ms);
  EXPECT_TRUE(session().screen().shows("needs at least"));

  session().resize(25, 80);
  ASSERT_TRUE(await(showing("C: Records"))) << dump();
  session().read_for(200ms);
  EXPECT_TRUE(same_screen(menu, without_indicator(session().screen())));
  EXPECT_TRUE(records_unchanged());
  ASSERT_TRUE(session().running());
  session().send("c");
  EXPECT_TRUE(await(showing("B: Erase ALL Records"))) << "keys act again once the screen is seen";
}

// tmux leaves 80 x 24 under its status line, and xterm opens at that size.
TEST_F(ProgramFit, EightyByTwentyFourIsEnough) {
  start(24, 80);
  to_main_menu();
  EXPECT_FALSE(session().screen().shows("needs at least"));
  EXPECT_EQ(session().screen().text(23, 0, 3), "└──");
  EXPECT_EQ(session().screen().text(23, 68, 1), "┴");
  EXPECT_EQ(session().screen().text(0, 0, 3), "╔══");
}

TEST_F(ProgramFit, LargerWindowsShowTheScreenCentred) {
  start(30, 101);
  to_main_menu();
  EXPECT_EQ(session().screen().text(2, 10, 3), "╔══");
  EXPECT_EQ(session().screen().text(4, 39, 11), " MAIN MENU ");
  EXPECT_EQ(session().screen().at(0, 0).bg, 0) << "the surround is black";
  EXPECT_EQ(session().screen().at(29, 100).bg, 0);

  session().resize(27, 90);
  EXPECT_TRUE(await([](const VtermScreen& s) { return s.text(1, 5, 3) == "╔══"; })) << dump();
  EXPECT_EQ(session().screen().text(3, 34, 11), " MAIN MENU ");
}

// With no UTF-8 locale only 7-bit bytes go out: the frames in the special
// graphics set, the texts and the legend in plain ASCII.
TEST_F(ProgramFit, TerminalsThatAreNotUtf8GetSevenBitBytes) {
  start(25, 80, {"LC_ALL=C"});
  to_main_menu();
  const VtermScreen& s = session().screen();
  EXPECT_EQ(s.text(0, 0, 3), "┌──") << dump();
  EXPECT_EQ(s.text(0, 67, 3), "─┬─");
  EXPECT_EQ(s.text(4, 13, 3), "┌──") << "the menu box";
  EXPECT_EQ(s.text(2, 29, 11), " MAIN MENU ");
  EXPECT_EQ(s.text(9, 69, 10), " A>C Start");
  EXPECT_EQ(s.text(7, 27, 14), " A: Assessment");
  EXPECT_TRUE(session().seven_bit());
  session().send("\x1b");
  ASSERT_TRUE(await(showing("Do you want to QUIT now?")));
  session().send("y");
  ASSERT_TRUE(session().wait_exit(kPatience).has_value());
  EXPECT_TRUE(session().seven_bit());
}

// Under an 8-bit locale the terminal types its set's bytes: the letters the
// code page has are stored as its bytes and shown by their base letters on
// the 7-bit screen, and one it lacks is refused with a beep. The locale is
// made for the test from the system's locale sources (Debian's locales).
TEST_F(ProgramFit, AnEightBitLocaleTypesNamesWithItsOwnBytes) {
  const testing::ScratchDirectory locales;
  const std::string make = "localedef -i en_US -f ISO-8859-1 " + locales.path() + "/en_US.ISO-8859-1 >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no locale sources to make a Latin-1 locale (locales)";
  start(25, 80, {"LOCPATH=" + locales.path(), "LC_ALL=en_US.ISO-8859-1"});
  to_main_menu();
  session().send("a");
  ASSERT_TRUE(await(showing("FIRST NAME"))) << dump();
  const int bells_before = session().bells();
  session().send("Jos\xe9\xf8");  // é, then ø
  ASSERT_TRUE(await([&](const VtermScreen&) { return session().bells() == bells_before + 1; })) << dump();
  session().send("\r");
  ASSERT_TRUE(await(showing("LAST NAME"))) << dump();
  session().send("M\xfcller\r34\rf\r");
  ASSERT_TRUE(await(showing("Is this correct?"))) << dump();
  EXPECT_TRUE(session().screen().shows("Jose")) << dump();
  session().send("y");
  ASSERT_TRUE(await(showing("Jose Muller"))) << dump();
  session().send("\r");
  for (int q = 1; q <= 70; ++q) {
    ASSERT_TRUE(await(showing("Question " + std::to_string(q) + " "))) << q << "\n" << dump();
    session().send(q % 2 ? "a" : "b");
  }
  ASSERT_TRUE(await(showing("A: Save Assessment"))) << dump();
  session().send("a");
  std::vector<std::uint8_t> image;
  for (int tries = 0; tries < 500 && stored_count(image = run_.read_file("FILE.PRF")) < 3; ++tries)
    session().read_for(20ms);
  ASSERT_EQ(stored_count(image), 3);
  EXPECT_EQ(record_in_slot(image, 3).first_name, "Jos\x82");
  EXPECT_EQ(record_in_slot(image, 3).last_name, "M\x81ller");
  EXPECT_TRUE(session().seven_bit());
}

// Ctrl+C asks the main menu's question wherever the person is; N puts the
// screen back cell for cell, Y or a second Ctrl+C ends at once, saving
// nothing of the assessment begun.
TEST_F(ProgramFit, CtrlCAsksWhetherToQuitOnEveryScreen) {
  start();
  to_main_menu();
  const std::string menu = without_indicator(session().screen());
  session().send("\x03");
  ASSERT_TRUE(await(showing("Do you want to QUIT now?  (Y/N)"))) << dump();
  session().send("n");
  ASSERT_TRUE(await([](const VtermScreen& s) { return !s.shows("QUIT"); }));
  EXPECT_TRUE(same_screen(menu, without_indicator(session().screen())));

  session().send("a");
  ASSERT_TRUE(await(showing("FIRST NAME"))) << dump();
  session().send("Ann");
  session().send("\x03");
  ASSERT_TRUE(await(showing("Do you want to QUIT now?  (Y/N)"))) << dump();
  session().send("n");
  ASSERT_TRUE(await([](const VtermScreen& s) { return !s.shows("QUIT") && s.shows("FIRST NAME"); }));
  session().send("a\r");
  ASSERT_TRUE(await(showing("LAST NAME"))) << "the form goes on where it was\n" << dump();

  session().send("\x03");
  ASSERT_TRUE(await(showing("Do you want to QUIT now?  (Y/N)"))) << dump();
  session().send("\x03");
  const auto status = session().wait_exit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_FALSE(session().screen().alternate_screen());
  EXPECT_TRUE(session().screen().cursor_visible());
  EXPECT_TRUE(records_unchanged());
}

// 200 refused keys pasted at once: the sixteen kept are refused without a
// beep each, and the program takes the next key within moments, not after
// 36 seconds of beeps.
TEST_F(ProgramFit, APasteOfRefusedKeysIsOverInMoments) {
  start();
  to_main_menu();
  const int bells_before = session().bells();
  const auto pasted = std::chrono::steady_clock::now();
  session().send(std::string(200, 'd'));
  ASSERT_TRUE(await([&](const VtermScreen&) { return session().bells() > bells_before; }));
  session().read_for(1s);
  session().send("b");
  ASSERT_TRUE(await(showing("Press Z to view ANY"))) << dump();
  EXPECT_LT(std::chrono::steady_clock::now() - pasted, 8s);
  EXPECT_EQ(session().bells() - bells_before, 1);
}

// A paste of 100 KB is dropped as fast as it comes, with one beep.
TEST_F(ProgramFit, AHundredKilobytePasteIsOverInMoments) {
  start();
  to_main_menu();
  const int bells_before = session().bells();
  const auto pasted = std::chrono::steady_clock::now();
  session().paste(std::string(100 * 1024, 'd'));
  session().read_for(1s);
  session().send("b");
  ASSERT_TRUE(await(showing("Press Z to view ANY"))) << dump();
  EXPECT_LT(std::chrono::steady_clock::now() - pasted, 10s);
  EXPECT_LE(session().bells() - bells_before, 2);
}

// st's Delete, as st sends it in the mode the program has put it in ("\e[P"
// outside keypad mode, "\e[3~" in it), takes back a letter of a name; the
// mode is left again at the end.
TEST_F(ProgramFit, StsDeleteErasesInTheForm) {
  if (!read_terminfo("st-256color")) GTEST_SKIP() << "no terminfo entry st-256color here (ncurses-term has it)";
  start(25, 80, {"TERM=st-256color"});
  to_main_menu();
  session().send("a");
  ASSERT_TRUE(await(showing("FIRST NAME"))) << dump();
  session().send("Siobhx");
  ASSERT_TRUE(await(showing("Siobhx"))) << dump();
  EXPECT_TRUE(session().screen().keypad_application());
  session().send(session().screen().keypad_application() ? "\x1b[3~" : "\x1b[P");
  session().send("n");
  EXPECT_TRUE(await(showing("Siobhn"))) << dump();

  session().send("\x03\x03");
  ASSERT_TRUE(session().wait_exit(kPatience).has_value());
  EXPECT_FALSE(session().screen().keypad_application());
  EXPECT_FALSE(session().screen().cursor_keys_application());
}

// On a terminal of 256 colours or more the PC's palette draws the screen, so
// that bright text stands out from normal text as it did; the setting keeps
// the terminal's own, as does a terminal of sixteen.
TEST_F(ProgramFit, ThePcPaletteUnlessTheSettingKeepsTheTerminals) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    int frame_index;  // the frame's light grey, as sent
    int headline_index;  // the headline's white
  } cases[] = {
      {"256 colours", {}, 248, 231},
      {"any colour", {"COLORTERM=truecolor"}, -2, 231},
      {"the terminal's palette", {"TEMPERIX_COLOURS=terminal"}, 7, 15},
      {"16 colours", {"TERM=xterm"}, 7, 15},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    start(25, 80, k.environment);
    to_main_menu();
    const VtermScreen& s = session().screen();
    int headline = 0;
    while (headline < 80 && s.text(21, headline, 8) != "Temperix") ++headline;
    ASSERT_LT(headline, 80) << dump();
    EXPECT_EQ(s.at(0, 0).fg_index, k.frame_index);
    EXPECT_EQ(s.at(21, headline).fg_index, k.headline_index) << headline;
    EXPECT_EQ(s.at(0, 0).fg, 7);
    EXPECT_EQ(s.at(21, headline).fg, 15);
    EXPECT_EQ(s.at(10, 10).bg, 0);
    session().send("\x03\x03");
    ASSERT_TRUE(session().wait_exit(kPatience).has_value());
  }
}

// The first few cells of the window left in the terminal's own background,
// as "row,column": every cell the program shows has a colour of its own.
std::string in_own_background(const VtermScreen& s) {
  std::string cells;
  int found = 0;
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.columns(); ++c)
      if (s.at(r, c).bg == -1 && ++found <= 5) cells += std::to_string(r) + "," + std::to_string(c) + " ";
  return cells;
}

// GNU screen, as set up by default, blanks in its own background, which is
// white in a light-themed window (its entry has no bce): every blank of the
// screen and of the window around it is black all the same, after the
// first screen, a profile's line scroll and a resize.
TEST_F(ProgramFit, WithoutBackgroundEraseEveryCellIsBlack) {
  if (!read_terminfo("screen")) GTEST_SKIP() << "no terminfo entry screen here (ncurses-base has it)";
  start(25, 80, {"TERM=screen"});
  session().screen().erase_in_default_background();
  auto black_showing = [](std::string_view text) {
    return [text](const VtermScreen& s) { return s.shows(text) && in_own_background(s).empty(); };
  };
  ASSERT_TRUE(await(black_showing("PRESS ANY KEY"))) << in_own_background(session().screen());
  session().send("x");
  ASSERT_TRUE(await(black_showing("C: Records"))) << in_own_background(session().screen());
  session().send("b");
  ASSERT_TRUE(await(showing("Page  01"))) << dump();
  session().send("a");
  ASSERT_TRUE(await(showing("A: View INTJ Profiles"))) << dump();
  session().send("aa");
  ASSERT_TRUE(await(black_showing("INTJ - Overview"))) << in_own_background(session().screen());
  const std::string second = session().screen().text(2, 2, 65);
  session().send("\x1b[B");
  EXPECT_TRUE(await([&](const VtermScreen& s) { return s.text(1, 2, 65) == second && in_own_background(s).empty(); }))
      << in_own_background(session().screen());
  session().resize(30, 101);
  EXPECT_TRUE(await([](const VtermScreen& s) { return s.text(24, 12, 15) == "INTJ - Overview" && in_own_background(s).empty(); }))
      << in_own_background(session().screen()) << dump();
}

// With SIGHUP blocked from the start, a terminal that goes away still ends
// the program, rather than leaving it to spin.
TEST_F(ProgramFit, AHangUpEndsTheProgramWithSIGHUPBlocked) {
  sigset_t hang_up;
  sigset_t before;
  sigemptyset(&hang_up);
  sigaddset(&hang_up, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &hang_up, &before);
  start();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  to_main_menu();
  const auto status = session().hang_up(kPatience);
  ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
  EXPECT_TRUE(records_unchanged());
}

}  // namespace
}  // namespace temperix

namespace temperix {
namespace {

// A profile page moved line by line, down and back up, on terminals that
// have left and right margins and on one that does not answer the question:
// every step shows the page as it should be and the legend where it was, in
// a centred window too, with 7-bit line pieces, and after Ctrl+Z has given
// the terminal back and taken it again. Margins are on while the program
// runs where the terminal has them, and off once it has ended.
TEST_F(ProgramFit, TheViewerScrollsByLinesWithMarginsAndWithout) {
  const struct {
    const char* name;
    bool answers;
    int rows;
    int columns;
    std::vector<std::string> environment;
    bool suspend;
  } cases[] = {
      {"margins", true, 25, 80, {}, true},
      {"margins, centred", true, 31, 100, {}, false},
      {"margins, 7-bit", true, 25, 80, {"LC_ALL=C"}, false},
      {"no answer", false, 25, 80, {}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    start(k.rows, k.columns, k.environment);
    session().answer_questions(k.answers);
    to_main_menu();
    const int top = (k.rows - 25) / 2;
    const int left = (k.columns - 80) / 2;
    session().send("b");
    ASSERT_TRUE(await(showing("Page  01"))) << dump();
    session().send("a");
    ASSERT_TRUE(await(showing("A: View INTJ Profiles"))) << dump();
    session().send("a");
    ASSERT_TRUE(await(showing("Overview"))) << dump();
    session().send("a");
    ASSERT_TRUE(await([&](const VtermScreen& s) { return s.text(top + 22, left + 2, 15) == "INTJ - Overview"; }))
        << dump();
    EXPECT_EQ(session().screen().private_mode(69), k.answers ? 1 : 2);
    // The page, its marker and the legend: the rows above the lower frame.
    auto upper = [&] {
      std::string rows;
      for (int r = top; r <= top + 18; ++r) rows += session().screen().text(r, left, 80) + "\n";
      return rows;
    };
    const std::string first = upper();
    // The entries that stay whatever the move: the title, F1 and Esc.
    auto legend = [&] {
      const VtermScreen& s = session().screen();
      return s.text(top + 2, left + 69, 10) + s.text(top + 15, left + 69, 10) + s.text(top + 16, left + 69, 10);
    };
    const std::string kept = legend();

    auto line_down = [&] {
      const std::string second = session().screen().text(top + 2, left + 2, 65);
      session().send("\x1b[B");
      return await([&](const VtermScreen& s) { return s.text(top + 1, left + 2, 65) == second; });
    };
    for (int step = 0; step < 3; ++step) {
      ASSERT_TRUE(line_down()) << "step " << step << "\n" << dump();
      EXPECT_EQ(legend(), kept) << "step " << step;
      if (step == 1 && k.suspend) {
        session().send("\x1a");
        ASSERT_TRUE(await([](const VtermScreen& s) { return s.alternate_screen_exits() == 1 && s.alternate_screen(); }));
      }
    }
    for (int step = 0; step < 3; ++step) {
      const std::string above = session().screen().text(top + 1, left + 2, 65);
      session().send("\x1b[A");
      ASSERT_TRUE(await([&](const VtermScreen& s) { return s.text(top + 2, left + 2, 65) == above; })) << dump();
    }
    ASSERT_TRUE(await([&](const VtermScreen&) { return upper() == first; })) << same_screen(first, upper());
    EXPECT_EQ(session().screen().private_mode(69), k.answers ? 1 : 2) << "margins back on after Ctrl+Z";

    session().send("\x1b\x1b\x1b\x1b");
    ASSERT_TRUE(await(showing("C: Records"))) << dump();
    session().send("\x1b");
    ASSERT_TRUE(await(showing("Do you want to QUIT now?")));
    session().send("y");
    ASSERT_TRUE(session().wait_exit(kPatience).has_value());
    EXPECT_EQ(session().screen().private_mode(69), 2) << "margins off at the end";
  }
}

}  // namespace
}  // namespace temperix
